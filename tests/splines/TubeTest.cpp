// Tube meshes show exactly the clip range, face outwards, and are rebuilt only on change.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"
#include "platform/splines.h"

namespace qs {
namespace {

struct Bounds {
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
};
Bounds boundsOf(const Mesh& m) {
    Bounds b;
    for (Vec3 p : m.positions) {
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
    }
    return b;
}

TEST(TubeMesh, StraightClipShowsExactlyTheRequestedPart) {
    // A straight tube along x from 0 to 10: the part [from, to] spans from*10 - r to to*10 + r
    // (the round caps), and r on either side across.
    struct Case {
        const char* name;
        SplineKind kind;
        double from, to;
    };
    const Case cases[] = {
        {"whole", SplineKind::Linear, 0, 1},
        {"middle", SplineKind::Linear, 0.2, 0.5},
        {"curve kind", SplineKind::CatmullRom, 0.35, 0.9},
        {"sliver", SplineKind::Linear, 0.5, 0.5001},
    };
    const float r = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline sp({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}}, c.kind);
        Mesh m = buildTubeMesh(sp, c.from, c.to, r, 12);
        ASSERT_FALSE(m.empty());
        Bounds b = boundsOf(m);
        EXPECT_NEAR(b.lo.x, c.from * 10 - r, 1e-4);
        EXPECT_NEAR(b.hi.x, c.to * 10 + r, 1e-4);
        EXPECT_NEAR(b.hi.y, r, 1e-4);
        EXPECT_NEAR(b.lo.y, -r, 1e-4);
        EXPECT_NEAR(b.hi.z, r, 0.02);  // 12 sides: the widest ring points may sit off the axis
    }
}

TEST(TubeMesh, EmptyRangesShowNothing) {
    Spline sp({{0, 0, 0}, {3, 1, 0}, {6, 0, 0}});
    for (auto [from, to] : {std::pair{0.0, 0.0}, {0.6, 0.4}, {1.0, 0.0}, {1.0, 1.0}})
        EXPECT_TRUE(buildTubeMesh(sp, from, to, 0.2f, 8).empty()) << from << " " << to;
    EXPECT_TRUE(buildTubeMesh(Spline(), 0, 1, 0.2f, 8).empty());
}

// Every vertex of a curved tube's clipped mesh lies on the tube's surface around the clipped
// part (or on its caps), every normal points away from the axis, and every triangle faces out.
// The bends are wider than the radius, so the inner side does not fold.
TEST(TubeMesh, CurvedClipLiesOnTheSurfaceOfItsPart) {
    Spline sp({{0, 0, 0}, {3, 2, 0}, {6, 0, 0}, {8, 1, 1}, {9, 3, 0}});
    const float r = 0.3f;
    const double from = 0.15, to = 0.8;
    Mesh m = buildTubeMesh(sp, from, to, r, 10);
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The nearest axis point of each vertex, searched only within the clipped part.
    Spline part;
    std::vector<Vec3> dense;
    for (int i = 0; i <= 2000; ++i) dense.push_back(sp.position(from + (to - from) * i / 2000));
    part.setPoints(dense);
    part.setKind(SplineKind::Linear);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        Vec3 p = m.positions[i];
        Vec3 axis = part.position(part.nearestPercent(p));
        EXPECT_NEAR(distance(p, axis), r, 2e-3) << "vertex " << i;
        EXPECT_NEAR(length(m.normals[i]), 1, 1e-4);
        EXPECT_GT(dot(m.normals[i], normalized(p - axis)), 0.9f) << "vertex " << i;
    }
    for (std::size_t k = 0; k < m.indices.size(); k += 3) {
        Vec3 a = m.positions[m.indices[k]], b = m.positions[m.indices[k + 1]], c = m.positions[m.indices[k + 2]];
        Vec3 n = cross(b - a, c - a);
        if (length(n) < 1e-9f) continue;  // joints can fold rings onto one another
        Vec3 avg = m.normals[m.indices[k]] + m.normals[m.indices[k + 1]] + m.normals[m.indices[k + 2]];
        EXPECT_GT(dot(n, avg), 0) << "triangle " << k / 3;
    }
    // Both caps are closed by a pole one radius beyond the clip ends.
    Vec3 startPole = sp.position(from) - sp.tangent(from) * r, endPole = sp.position(to) + sp.tangent(to) * r;
    auto hasVertex = [&](Vec3 q) {
        for (Vec3 p : m.positions)
            if (distance(p, q) < 1e-4f) return true;
        return false;
    };
    EXPECT_TRUE(hasVertex(startPole));
    EXPECT_TRUE(hasVertex(endPole));
}

// A polyline's corner gets a fan of rings at the joint, so the outer side stays a radius away.
TEST(TubeMesh, PolylineCornerKeepsItsRadius) {
    Spline sp({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, SplineKind::Linear);
    Mesh m = buildTubeMesh(sp, 0, 1, 0.5f, 16);
    Bounds b = boundsOf(m);
    EXPECT_NEAR(b.hi.x, 4.5f, 1e-3);
    EXPECT_NEAR(b.lo.y, -0.5f, 1e-3);
    // The outer corner is round: some vertex lies a radius away along the diagonal.
    float best = INFINITY;
    Vec3 outer = Vec3{4, 0, 0} + normalized(Vec3{1, -1, 0}) * 0.5f;
    for (Vec3 p : m.positions) best = std::min(best, distance(p, outer));
    EXPECT_LT(best, 0.05f);
}

struct TubeFixture : ::testing::Test {
    Engine engine;
    Tube& tube = engine.create("tube").add<Tube>();
};

TEST_F(TubeFixture, RebuildsOnlyWhenSomethingItDrawsChanged) {
    tube.spline.setPoints({{0, 0, 0}, {2, 1, 0}, {4, 0, 0}});
    tube.setClipRange(0, 0.5);
    tube.mesh();
    tube.mesh();
    EXPECT_EQ(tube.meshBuilds(), 1);

    // Each kind of change costs exactly one rebuild, however often the mesh is read after it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"clip", [&] { tube.setClipRange(0, 0.6); }},
        {"clip end only", [&] { tube.setClipTo(0.7); }},
        {"clip start only", [&] { tube.setClipFrom(0.2); }},  // a tube drawn backwards
        {"point", [&] { tube.spline.setPoint(1, {2, 2, 0}); }},
        {"radius", [&] { tube.radius = 0.4f; }},
        {"sides", [&] { tube.sides = 6; }},
        {"kind", [&] { tube.spline.setKind(SplineKind::Linear); }},
    };
    int expected = 1;
    for (const auto& [name, change] : changes) {
        change();
        tube.mesh();
        tube.mesh();
        EXPECT_EQ(tube.meshBuilds(), ++expected) << name;
    }
    // Setting the same values again is not a change.
    tube.setClipRange(0.2, 0.7);
    tube.sides = 6;
    tube.mesh();
    EXPECT_EQ(tube.meshBuilds(), expected);
}

TEST_F(TubeFixture, ClipRangeClampsAndFromNotBelowToShowsNothing) {
    tube.spline.setPoints({{0, 0, 0}, {4, 0, 0}});
    tube.setClipRange(-2, 3);
    EXPECT_EQ(tube.clipFrom(), 0);
    EXPECT_EQ(tube.clipTo(), 1);
    tube.setClipRange(1, 0);
    EXPECT_TRUE(tube.showsNothing());
    EXPECT_TRUE(tube.mesh().empty());
    tube.setClipRange(0, 0);
    EXPECT_TRUE(tube.mesh().empty());
}

TEST_F(TubeFixture, PointsAreLocalToTheTubesObject) {
    tube.spline.setPoints({{0, 0, 0}, {4, 0, 0}});
    tube.object().setPosition({10, 5, 0});
    EXPECT_EQ(tube.worldPosition(0.5), (Vec3{12, 5, 0}));
    EXPECT_NEAR(tube.nearestPercent({13, 7, 0}), 0.75, 1e-6);
    tube.setWorldPoint(1, {18, 5, 0});
    EXPECT_EQ(tube.spline.point(1), (Vec3{8, 0, 0}));
    EXPECT_EQ(tube.worldPoint(1), (Vec3{18, 5, 0}));
}

}  // namespace
}  // namespace qs
