// The camera's screen mapping and the sweeps the stroke probe relies on: the laterally nearest
// tube is hit first, nothing beyond sweep radius plus tube radius is hit, results come in
// collider creation order, and colliders follow their objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/splines.h"

namespace qs {
namespace {

struct Physics : ::testing::Test {
    Engine engine;
    SceneObject& cameraObject = engine.create("Main Camera");
    Camera& camera = cameraObject.add<Camera>();

    void SetUp() override {
        cameraObject.setTag("MainCamera");
        cameraObject.setPosition({0, 0, -10});
    }

    Collider& addTube(const std::string& name, std::vector<Vec3> points, SplineKind kind = SplineKind::Linear,
                      float radius = 0.2f, SceneObject* parent = nullptr) {
        SceneObject& o = engine.create(name, parent);
        Tube& t = o.add<Tube>();
        t.spline = Spline(std::move(points), kind);
        t.radius = radius;
        return o.add<Collider>();
    }
    Collider& horizontal(const std::string& name, float y, SceneObject* parent = nullptr) {
        return addTube(name, {{-3, y, 0}, {3, y, 0}}, SplineKind::Linear, 0.2f, parent);
    }
    // The stroke probe's sweep: from the camera through the screen point over world point w.
    std::vector<RaycastHit> sweepAt(Vec3 w, float radius) {
        Camera* cam = Camera::main(engine);
        return sphereCastAll(engine, cam->screenRay(cam->worldToScreen(w)), radius);
    }
    // The probe's choice: smallest distance, the earlier hit winning ties.
    static Collider* nearest(const std::vector<RaycastHit>& hits) {
        const RaycastHit* best = nullptr;
        for (const RaycastHit& h : hits)
            if (!best || h.distance < best->distance) best = &h;
        return best ? best->collider : nullptr;
    }
    static std::vector<Collider*> colliders(const std::vector<RaycastHit>& hits) {
        std::vector<Collider*> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider);
        return out;
    }
};

TEST_F(Physics, CameraMapsTheScreenOntoThePlane) {
    engine.setScreenSize({1080, 1920});
    const float w = 10 * 1080.0f / 1920;
    EXPECT_NEAR(camera.worldWidth(), w, 1e-5);
    struct Case {
        Vec2 screen;
        Vec3 world;
    };
    const Case cases[] = {
        {{540, 960}, {0, 0, 0}},
        {{0, 0}, {-w / 2, -5, 0}},
        {{1080, 1920}, {w / 2, 5, 0}},
        {{540, 1920}, {0, 5, 0}},  // origin lower left: the top edge is up
    };
    for (const Case& c : cases) {
        Vec3 p = camera.screenToWorld(c.screen);
        EXPECT_NEAR(p.x, c.world.x, 1e-4);
        EXPECT_NEAR(p.y, c.world.y, 1e-4);
        EXPECT_EQ(p.z, 0);
        Vec2 back = camera.worldToScreen(p);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2);
        Ray r = camera.screenRay(c.screen);
        EXPECT_EQ(r.direction, (Vec3{0, 0, 1}));
        EXPECT_NEAR(r.origin.x, c.world.x, 1e-4);
        EXPECT_LT(r.origin.z, 0);
    }
    // The camera's position is the centre of the view; a shake moves what is under a pixel.
    cameraObject.setPosition({0.1f, -0.05f, -10});
    Vec3 centre = camera.screenToWorld({540, 960});
    EXPECT_NEAR(centre.x, 0.1f, 1e-6);
    EXPECT_NEAR(centre.y, -0.05f, 1e-6);
    // Another screen size keeps the height at 10 world units.
    engine.setScreenSize({2000, 1000});
    EXPECT_NEAR(camera.worldWidth(), 20, 1e-5);
}

TEST_F(Physics, MainCameraIsTheActiveOneTaggedMainCamera) {
    SceneObject& other = engine.create("other");
    Camera& untagged = other.add<Camera>();
    (void)untagged;
    EXPECT_EQ(Camera::main(engine), &camera);
    cameraObject.setActive(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
    other.setTag("MainCamera");
    EXPECT_EQ(Camera::main(engine), &untagged);
}

TEST_F(Physics, SweepHitsTheLaterallyNearestTubeFirst) {
    // Created far one first: results follow creation order, the probe's choice follows distance.
    Collider& upper = horizontal("upper", 1.2f);
    Collider& middle = horizontal("middle", 0);
    Collider& far = horizontal("far", -3);
    (void)far;
    const float R = 1.5f, reach = R + 0.2f;
    std::vector<RaycastHit> hits = sweepAt({0.5f, 0.5f, 0}, R);
    ASSERT_EQ(colliders(hits), (std::vector<Collider*>{&upper, &middle}));
    EXPECT_EQ(nearest(hits), &middle);
    // The sphere touches the tube when its centre is reach from the axis: from the ray's start,
    // that is the depth minus the remaining leg of the triangle.
    float depth = -camera.screenRay(camera.worldToScreen({0.5f, 0.5f, 0})).origin.z;
    EXPECT_NEAR(hits[1].distance, depth - std::sqrt(reach * reach - 0.5f * 0.5f), 1e-3);
    EXPECT_NEAR(hits[0].distance, depth - std::sqrt(reach * reach - 0.7f * 0.7f), 1e-3);
    // The contact point is on the tube's surface.
    for (const RaycastHit& h : hits) {
        float axisY = h.collider == &middle ? 0 : 1.2f;
        EXPECT_NEAR(std::hypot(h.point.y - axisY, h.point.z), 0.2f, 1e-3);
    }
}

TEST_F(Physics, NothingBeyondSweepRadiusPlusTubeRadiusIsHit) {
    const float R = 1, reach = R + 0.2f;
    Collider& straight = horizontal("straight", 0);
    // A curved tube far to the right; its distance is measured to the curve itself.
    Collider& curved = addTube("curved", {{20, 0, 0}, {22, 2, 0}, {24, 0, 0}}, SplineKind::CatmullRom);
    Tube& arc = *curved.object().get<Tube>();
    Vec3 top = arc.worldPosition(0.5);
    struct Case {
        const char* name;
        Vec3 at;
        Collider* expected;
    };
    const Case cases[] = {
        {"just inside, across", {0, reach - 0.01f, 0}, &straight},
        {"just outside, across", {0, reach + 0.01f, 0}, nullptr},
        {"just inside, past the round end", {3 + reach - 0.01f, 0, 0}, &straight},
        {"just outside, past the round end", {3 + reach + 0.01f, 0, 0}, nullptr},
        {"just outside, off the end diagonally", Vec3{3, 0, 0} + normalized(Vec3{1, 1, 0}) * (reach + 0.01f), nullptr},
        {"curve apex, inside", top + Vec3{0, reach - 0.03f, 0}, &curved},
        {"curve apex, outside", top + Vec3{0, reach + 0.03f, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RaycastHit> hits = sweepAt(c.at, R);
        if (c.expected) {
            EXPECT_EQ(colliders(hits), (std::vector<Collider*>{c.expected}));
        } else {
            EXPECT_TRUE(hits.empty());
        }
    }
}

TEST_F(Physics, TiesResolveByCreationOrderNotByTreeOrder) {
    SceneObject& rootA = engine.create("rootA");
    SceneObject& rootB = engine.create("rootB");
    // Created first, but under the root that comes second in the tree.
    Collider& below = horizontal("below", -1, &rootB);
    Collider& above = horizontal("above", 1, &rootA);
    for (int run = 0; run < 3; ++run) {
        std::vector<RaycastHit> hits = sweepAt({0, 0, 0}, 2);
        ASSERT_EQ(colliders(hits), (std::vector<Collider*>{&below, &above}));
        EXPECT_EQ(hits[0].distance, hits[1].distance);
        EXPECT_EQ(nearest(hits), &below);
    }
    // A collider that wakes late (its object was inactive) still takes its creation place.
    SceneObject& hidden = engine.create("hidden");
    hidden.setActive(false);
    Collider& early = horizontal("early", 0, &hidden);
    Collider& late = horizontal("late", 0);
    EXPECT_EQ(colliders(sweepAt({0, 0, 0}, 0.5f)), (std::vector<Collider*>{&late}));
    hidden.setActive(true);
    EXPECT_EQ(colliders(sweepAt({0, 0, 0}, 0.5f)), (std::vector<Collider*>{&early, &late}));
}

TEST_F(Physics, CollidersFollowTheirObjects) {
    SceneObject& figure = engine.create("figure");
    Collider& c = horizontal("tube", 0, &figure);
    auto hitAtOrigin = [&] { return !sweepAt({0, 0, 0}, 0.1f).empty(); };
    ASSERT_TRUE(hitAtOrigin());

    figure.setActive(false);  // an inactive parent hides it
    EXPECT_FALSE(hitAtOrigin());
    figure.setActive(true);
    EXPECT_TRUE(hitAtOrigin());

    c.setEnabled(false);
    EXPECT_FALSE(hitAtOrigin());
    c.setEnabled(true);

    // Moving the figure or reshaping the spline moves the shape without an explicit rebuild.
    figure.setPosition({0, 4, 0});
    EXPECT_FALSE(hitAtOrigin());
    EXPECT_FALSE(sweepAt({0, 4, 0}, 0.1f).empty());
    Tube& t = *c.object().get<Tube>();
    t.spline.setPoints({{-3, -4, 0}, {3, -4, 0}});
    EXPECT_TRUE(hitAtOrigin());
    EXPECT_FALSE(sweepAt({0, 0.25f, 0}, 0.1f).empty());
    t.radius = 0.1f;
    EXPECT_TRUE(sweepAt({0, 0.25f, 0}, 0.1f).empty());

    engine.destroy(c.object());
    EXPECT_FALSE(hitAtOrigin());
}

// Colliders of copies of one spline (a figure's tube and its outline, a reloaded figure) share
// its chain of points; an edit of one copy moves only that copy's collider.
TEST_F(Physics, CollidersOfSharedSplinesFollowOnlyTheirOwnEdits) {
    Collider& a = addTube("a", {{-3, 0, 0}, {0, 1, 0}, {3, 0, 0}}, SplineKind::CatmullRom);
    Tube& ta = *a.object().get<Tube>();
    SceneObject& other = engine.create("b");
    Tube& tb = other.add<Tube>();
    tb.spline = ta.spline;
    Collider& b = other.add<Collider>();
    EXPECT_EQ(colliders(sweepAt({0, 1, 0}, 0.05f)), (std::vector<Collider*>{&a, &b}));

    tb.spline.setPoint(1, {0, -1, 0});
    EXPECT_EQ(colliders(sweepAt({0, 1, 0}, 0.05f)), (std::vector<Collider*>{&a}));
    EXPECT_EQ(colliders(sweepAt({0, -1, 0}, 0.05f)), (std::vector<Collider*>{&b}));
    ASSERT_FALSE(b.capsules().empty());
    EXPECT_NEAR(b.capsules().front().a.x, -3, 1e-5);  // the chain starts at the spline's start
}

TEST_F(Physics, RayQueries) {
    Collider& tube = horizontal("tube", 0);
    SceneObject& ball = engine.create("ball");
    ball.setPosition({5, 5, 0});
    Collider& sphere = ball.add<Collider>();  // no tube: a sphere at the object
    sphere.sphereRadius = 0.5f;
    struct Case {
        const char* name;
        Ray ray;
        float maxDistance;
        Collider* expected;
        float distance;
    };
    const Case cases[] = {
        {"through the axis", {{0, 0, -100}, {0, 0, 1}}, INFINITY, &tube, 100 - 0.2f},
        {"grazing inside", {{0, 0.19f, -100}, {0, 0, 1}}, INFINITY, &tube, 100 - std::sqrt(0.04f - 0.0361f)},
        {"just past", {{0, 0.21f, -100}, {0, 0, 1}}, INFINITY, nullptr, 0},
        {"too short", {{0, 0, -100}, {0, 0, 1}}, 50, nullptr, 0},
        {"starting inside", {{1, 0, 0}, {0, 0, 1}}, INFINITY, &tube, 0},
        {"sideways into the end", {{-10, 0, 0}, {1, 0, 0}}, INFINITY, &tube, 10 - 3 - 0.2f},
        {"the sphere", {{5, 5.3f, -10}, {0, 0, 1}}, INFINITY, &sphere, 10 - 0.4f},
        {"unnormalised direction", {{5, 5, -10}, {0, 0, 5}}, INFINITY, &sphere, 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool any = raycast(engine, c.ray, hit, c.maxDistance);
        EXPECT_EQ(any, c.expected != nullptr);
        if (any) {
            EXPECT_EQ(hit.collider, c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        }
    }
    EXPECT_TRUE(raycastAll(engine, {{0, 0, -1}, {0, 0, 0}}).empty());
    EXPECT_TRUE(engine.log().contains("no direction"));
}

// The probe's screen-ray sweeps go through a grid of the colliders' bounds; whatever the figure
// does between queries, the answer must be the one every collider, tried in turn, would give.
TEST_F(Physics, GridAnswersAsEveryColliderWould) {
    SceneObject& figure = engine.create("figure");
    struct Seg {
        Collider* c;
        float y, x0, x1;
    };
    std::vector<Seg> segs;
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 12; ++col) {
            float x = -6 + col * 1.0f, y = -6 + row * 1.0f;
            segs.push_back({&addTube("t", {{x, y, 0}, {x + 0.8f, y, 0}}, SplineKind::Linear, 0.1f, &figure), y, x, x + 0.8f});
        }
    Random rng;
    auto check = [&](Vec2 shift, const char* when) {
        SCOPED_TRACE(when);
        for (int q = 0; q < 200; ++q) {
            Vec3 p{rng.range(-8.0f, 8.0f), rng.range(-8.0f, 8.0f), 0};
            float r = rng.range(0.0f, 1.5f);
            std::vector<Collider*> expected;
            bool borderline = false;
            for (const Seg& s : segs) {
                if (!s.c->hittable()) continue;
                float x0 = s.x0 + shift.x, x1 = s.x1 + shift.x, y = s.y + shift.y;
                float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dy = p.y - y;
                float gap = std::sqrt(dx * dx + dy * dy) - (r + 0.1f);
                if (std::abs(gap) < 1e-3f) borderline = true;
                if (gap < 0) expected.push_back(s.c);
            }
            if (borderline) continue;
            Ray ray{{p.x, p.y, -100}, {0, 0, 1}};
            EXPECT_EQ(colliders(sphereCastAll(engine, ray, r)), expected) << p.x << ", " << p.y << " r " << r;
        }
    };
    check({0, 0}, "as built");
    figure.setPosition({0.35f, -0.2f, 0});
    check({0.35f, -0.2f}, "figure moved");
    for (Seg& s : segs) {
        s.c->object().get<Tube>()->spline.setPoints({{s.x0, s.y + 0.3f, 0}, {s.x1, s.y + 0.3f, 0}});
        s.y += 0.3f;
    }
    check({0.35f, -0.2f}, "reshaped");
    for (std::size_t i = 0; i < segs.size(); i += 3) engine.destroy(segs[i].c->object());
    segs.erase(std::remove_if(segs.begin(), segs.end(), [](const Seg& s) { return s.c->destroyed(); }), segs.end());
    segs[5].c->object().setActive(false);
    check({0.35f, -0.2f}, "some gone, one hidden");
}

TEST_F(Physics, AGrownRadiusIsFoundWithinAFewQueries) {
    std::vector<Collider*> far;
    for (int i = 0; i < 300; ++i) far.push_back(&horizontal("far", 10.0f + static_cast<float>(i)));
    Collider& grown = horizontal("grown", 5);
    EXPECT_TRUE(sweepAt({0, 0, 0}, 0.1f).empty());
    grown.object().get<Tube>()->radius = 6;  // a plain field: no signal reaches the grid
    int queries = 0;
    while (sweepAt({0, 0, 0}, 0.1f).empty() && queries < 100) ++queries;
    EXPECT_LE(queries, 301 / 64 + 1);
    // An explicit rebuild takes effect at once.
    grown.object().get<Tube>()->radius = 0.2f;
    grown.rebuild();
    EXPECT_TRUE(sweepAt({0, 0, 0}, 0.1f).empty());
}

TEST(PhysicsEngines, EachEngineSeesOnlyItsOwnColliders) {
    auto make = [](Engine& e, float y) {
        SceneObject& o = e.create("tube");
        Tube& t = o.add<Tube>();
        t.spline = Spline({{-1, y, 0}, {1, y, 0}}, SplineKind::Linear);
        return &o.add<Collider>();
    };
    Engine a, b;
    Collider* ca = make(a, 0);
    Collider* cb = make(b, 0);
    Ray down{{0, 0, -10}, {0, 0, 1}};
    std::vector<RaycastHit> ha = raycastAll(a, down), hb = raycastAll(b, down);
    ASSERT_EQ(ha.size(), 1u);
    ASSERT_EQ(hb.size(), 1u);
    EXPECT_EQ(ha[0].collider, ca);
    EXPECT_EQ(hb[0].collider, cb);
    // The last collider leaving frees its engine's registry; a new one starts it again.
    a.destroy(ca->object());
    EXPECT_TRUE(raycastAll(a, down).empty());
    Collider* again = make(a, 0);
    ASSERT_EQ(raycastAll(a, down).size(), 1u);
    EXPECT_EQ(raycastAll(a, down)[0].collider, again);
}

}  // namespace
}  // namespace qs
