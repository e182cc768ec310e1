// Failure feedback: the camera's jolt fades linearly and always ends exactly at rest, also when
// a second shake starts while the first still runs.
#include "BoardFixture.h"
#include "board/CameraShake.h"
#include "platform/objects.h"

namespace qs::test {
namespace {

struct Shaker : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60.0f};
    SceneObject& cam = engine.create("cam");
    ShakeObjectBehaviour& shake = cam.add<ShakeObjectBehaviour>();
    const Vec3 rest{1, 2, -10};
    void SetUp() override {
        cam.setPosition(rest);
        backend.step();
    }
};

TEST_F(Shaker, JoltFadesAlongItsAxisAndEndsAtRest) {
    shake.ShakeTransform();
    float largest = 0, lateLargest = 0;
    for (int k = 1; k <= 59; ++k) {
        backend.step();
        Vec3 p = cam.position();
        EXPECT_EQ(p.x, rest.x);
        EXPECT_EQ(p.z, rest.z);
        float bound = (1 - static_cast<float>(k) / 60) * 0.1f;  // k frames of the second gone
        EXPECT_LE(std::fabs(p.y - rest.y), bound + 1e-5f) << k;
        if (k == 30) {
            EXPECT_LE(std::fabs(p.y - rest.y), 0.05f + 1e-5f);  // half-way: at most half the power
        }
        largest = std::max(largest, std::fabs(p.y - rest.y));
        if (k > 48) lateLargest = std::max(lateLargest, std::fabs(p.y - rest.y));
        EXPECT_EQ(shake.runningShakes(), 1) << "the shake ended after " << k << " frames of 60";
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_GT(lateLargest, 0);  // still moving in its last fifth
    backend.run(3);
    EXPECT_EQ(cam.position(), rest);
    EXPECT_EQ(shake.runningShakes(), 0);
}

TEST_F(Shaker, SecondShakeDuringTheFirstStillEndsAtTheTrueRest) {
    shake.ShakeTransform();
    backend.run(10);
    ASSERT_NE(cam.position(), rest);  // displaced when the second one starts
    shake.ShakeTransform();
    EXPECT_EQ(shake.originalPosition, rest);
    EXPECT_EQ(shake.runningShakes(), 2);
    backend.runFor(1.2);
    EXPECT_EQ(cam.position(), rest);
    EXPECT_EQ(shake.runningShakes(), 0);
    // A later shake starts from rest again.
    cam.setPosition({0, 0, -10});
    shake.ShakeTransform();
    EXPECT_EQ(shake.originalPosition, (Vec3{0, 0, -10}));
}

TEST_F(Shaker, SimpleShakeReplacesXAndYAndRestoresTheLocalPosition) {
    SceneObject& parent = engine.create("rig");
    parent.setPosition({5, 5, 0});
    SceneObject& o = engine.create("simple", &parent);
    o.setLocalPosition({3, 4, -10});
    auto& simple = o.add<CameraShake>();
    simple.StartShake();
    for (int k = 0; k < 11; ++k) {
        Vec3 p = o.localPosition();
        EXPECT_LE(std::fabs(p.x), 0.02f);
        EXPECT_LE(std::fabs(p.y), 0.02f);
        EXPECT_EQ(p.z, -10);
        backend.step();
    }
    backend.run(3);
    EXPECT_EQ(o.localPosition(), (Vec3{3, 4, -10}));
}

// Two failed strokes 0.7 s apart: the second jolt starts while the first runs.
TEST_F(Board, CameraReturnsToItsPlaceAfterTwoOverlappingShakes) {
    build(zigzag());
    const Vec3 rest{0, 0, -10};
    ASSERT_EQ(scene.camera->object().position(), rest);
    pressOn(0, 0.0);
    draw(0, 0.0, 0.3, 5);
    release();
    backend.runFor(0.6);
    pressOn(0, 0.0);
    draw(0, 0.0, 0.3, 3);
    release();
    ASSERT_EQ(manager().count, 2);
    backend.runFor(1.5);
    EXPECT_EQ(scene.camera->object().position(), rest);
}

}  // namespace
}  // namespace qs::test
