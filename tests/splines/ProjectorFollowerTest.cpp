// The projector reports the nearest percent to its target and rides on that point; the
// follower moves by world units per second and wraps by its mode.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {
namespace {

struct SplineBehaviours : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine, 0.5f};
    SceneObject& tubeObject = engine.create("tube");
    Tube& tube = tubeObject.add<Tube>();
    Tube& other = engine.create("other").add<Tube>();
    void SetUp() override {
        // A 10-unit straight tube placed at (100, 0): its points are local to its object.
        tubeObject.setPosition({100, 0, 0});
        tube.spline.setPoints({{0, 0, 0}, {10, 0, 0}});
        tube.spline.setKind(SplineKind::Linear);
        other.spline.setPoints({{0, 5, 0}, {0, 9, 0}});
        other.spline.setKind(SplineKind::Linear);
    }
};

TEST_F(SplineBehaviours, ProjectorTracksItsTargetAndRidesOnTheNearestPoint) {
    SceneObject& marker = engine.create("marker");
    SplineProjector& proj = engine.create("projector").add<SplineProjector>();
    proj.target = &marker;
    marker.setPosition({103, 4, 0});
    proj.setSpline(&tube);  // measures at once
    EXPECT_NEAR(proj.result, 0.3, 1e-9);
    EXPECT_EQ(proj.object().position(), (Vec3{103, 0, 0}));

    marker.setPosition({108, -2, 0});
    backend.step();
    EXPECT_NEAR(proj.result, 0.8, 1e-9);
    EXPECT_EQ(proj.resultPosition(), (Vec3{108, 0, 0}));
    // Reading the percent between frames sees the target where it is now.
    marker.setPosition({150, 1, 0});
    EXPECT_EQ(proj.percent(), 1);
    // Moving the tube moves the answer too.
    tubeObject.setPosition({140, 0, 0});
    EXPECT_NEAR(proj.percent(), 1.0, 1e-9);
    tubeObject.setPosition({145, 0, 0});
    EXPECT_NEAR(proj.percent(), 0.5, 1e-9);

    // Pointed at another tube, it measures against that one.
    marker.setPosition({-1, 6, 0});
    proj.setSpline(&other);
    EXPECT_NEAR(proj.result, 0.25, 1e-9);

    // Detached: the last result stays, and the projector no longer moves.
    proj.setSpline(nullptr);
    marker.setPosition({0, 9, 0});
    backend.step();
    EXPECT_NEAR(proj.result, 0.25, 1e-9);
    EXPECT_EQ(proj.object().position(), (Vec3{0, 6, 0}));
}

// Nothing the projector measured against may go stale: not the tube's shape while neither the
// target nor the tube's object moves, and not the tube itself when it is swapped directly.
TEST_F(SplineBehaviours, ProjectorNeverKeepsAResultAfterItsTubeChanges) {
    SceneObject& marker = engine.create("marker");
    SplineProjector& proj = engine.create("projector").add<SplineProjector>();
    proj.target = &marker;
    marker.setPosition({104, 1, 0});
    proj.setSpline(&tube);
    ASSERT_NEAR(proj.percent(), 0.4, 1e-9);

    tube.spline.setPoint(1, {20, 0, 0});  // now 20 long: the marker sits at a fifth
    EXPECT_NEAR(proj.percent(), 0.2, 1e-9);
    tube.spline.setKind(SplineKind::CatmullRom);
    tube.spline.setPoints({{8, 0, 0}, {0, 0, 0}});  // reversed
    EXPECT_NEAR(proj.percent(), 0.5, 1e-9);

    proj.spline = &other;  // swapped without setSpline
    marker.setPosition({0, 8, 0});
    backend.step();
    EXPECT_NEAR(proj.result, 0.75, 1e-9);
    EXPECT_EQ(proj.object().position(), (Vec3{0, 8, 0}));
}

TEST_F(SplineBehaviours, ProjectorWithoutDriveSelfOnlyMeasures) {
    SceneObject& marker = engine.create("marker");
    SplineProjector& proj = engine.create("projector").add<SplineProjector>();
    proj.driveSelf = false;
    proj.target = &marker;
    marker.setPosition({105, 1, 0});
    proj.setSpline(&tube);
    EXPECT_NEAR(proj.result, 0.5, 1e-9);
    EXPECT_EQ(proj.object().position(), (Vec3{}));
}

TEST_F(SplineBehaviours, FollowerWrapModes) {
    // Speed 4 units/s, frames of 0.5 s: 2 units, 0.2 of the tube, per frame.
    struct Case {
        const char* name;
        SplineFollower::Wrap wrap;
        std::vector<double> percents;  // after each of 7 frames, starting from 0.5
        int ends;
    };
    const Case cases[] = {
        {"stop", SplineFollower::Wrap::Stop, {0.7, 0.9, 1, 1, 1, 1, 1}, 1},
        {"loop", SplineFollower::Wrap::Loop, {0.7, 0.9, 0.1, 0.3, 0.5, 0.7, 0.9}, 1},
        {"ping-pong", SplineFollower::Wrap::PingPong, {0.7, 0.9, 0.9, 0.7, 0.5, 0.3, 0.1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineFollower& f = engine.create(c.name).add<SplineFollower>();
        f.spline = &tube;
        f.speed = 4;
        f.wrap = c.wrap;
        int ends = 0;
        f.onEnd = [&] { ++ends; };
        f.setPercent(0.5);
        EXPECT_EQ(f.object().position(), (Vec3{105, 0, 0}));  // at once, before any frame
        for (double expected : c.percents) {
            backend.step();
            EXPECT_NEAR(f.percent(), expected, 1e-6);
            EXPECT_NEAR(f.object().position().x, 100 + 10 * expected, 1e-4);
        }
        EXPECT_EQ(ends, c.ends);
        engine.destroy(f.object());
    }
}

TEST_F(SplineBehaviours, FollowerSetPercentSwitchAndPause) {
    SplineFollower& f = engine.create("f").add<SplineFollower>();
    f.spline = &tube;
    f.speed = 4;
    f.follow = false;
    f.setPercent(0.25);
    backend.step();
    EXPECT_EQ(f.percent(), 0.25);  // not following: stays where it was put
    EXPECT_EQ(f.object().position(), (Vec3{102.5f, 0, 0}));

    // A change of tube keeps the percent and moves onto the new tube at once.
    f.setSpline(&other);
    EXPECT_EQ(f.object().position(), (Vec3{0, 6, 0}));
    f.follow = true;
    backend.step();  // 2 units of a 4-unit tube
    EXPECT_NEAR(f.percent(), 0.75, 1e-6);

    // The tube's shape changed under it: rebuildImmediate puts it back on the curve.
    other.spline.setPoint(1, {0, 13, 0});
    f.rebuildImmediate();
    EXPECT_NEAR(f.object().position().y, 11, 1e-4);

    f.setPercent(7);
    EXPECT_EQ(f.percent(), 1);
    f.setSpline(nullptr);
    backend.step();
    EXPECT_EQ(f.percent(), 1);
}

}  // namespace
}  // namespace qs
