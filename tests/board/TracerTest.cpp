// The drag marker under the finger, the pencil on the projector, and the tutorial reveal.
#include "BoardFixture.h"
#include "board/PencilFollower.h"
#include "board/TutorialFollower.h"
#include "board/movement.h"
#include "platform/objects.h"

namespace qs::test {
namespace {

TEST_F(Board, MarkerFollowsTheFingerOnThePlaneAndStaysWhenLifted) {
    build(zigzag());
    SceneObject& marker = *scene.figure().marker;
    backend.press(screen({-1.5f, 3.5f, 0}));
    for (Vec3 w : {Vec3{-1, 3.6f, 0}, Vec3{0.5f, -3.7f, 0}, Vec3{2.2f, 4.1f, 0}}) {
        backend.moveTo(screen(w));
        EXPECT_NEAR(marker.position().x, w.x, 1e-4);
        EXPECT_NEAR(marker.position().y, w.y, 1e-4);
        EXPECT_EQ(marker.position().z, 0);
    }
    Vec3 last = marker.position();
    release();
    backend.input().pointerMove(screen({0, 0, 0}));  // hovering with the finger up
    backend.run(3);
    EXPECT_EQ(marker.position(), last);
    EXPECT_EQ(scene.figure().drag->screenPosition.z, 0);
}

TEST_F(Board, HiddenPencilStaysAndJumpsToTheProjectorWhenShown) {
    build(zigzag());
    SceneObject& pen = pencil();
    SceneObject& proj = *level().projector;
    pen.setPosition({-2, -4, 0});
    proj.setPosition({1, 1, 0});
    backend.run(3);
    EXPECT_EQ(pen.position(), (Vec3{-2, -4, 0}));  // hidden: not moved
    pen.setActive(true);
    backend.step();
    EXPECT_EQ(pen.position(), proj.position());
    EXPECT_EQ(pen.get<PencilFollower>()->startingPos, &pen);
}

// The tutorial tube is revealed up to the percent its projector reads off the follower.
TEST(Tutorial, RevealFollowsTheFollowerAndRestartsWhenReEnabled) {
    Engine e;
    HeadlessBackend b(e, 0.1f);
    SceneObject& tubeObj = e.create("tutorialTube");
    Tube& tube = tubeObj.add<Tube>();
    tube.spline = Spline({{0, 0, 0}, {4, 0, 0}}, SplineKind::Linear);
    tube.setClipRange(0, 0);
    SceneObject& rider = e.create("rider");
    SplineFollower& follower = rider.add<SplineFollower>();
    follower.spline = &tube;
    follower.speed = 1;
    SceneObject& projObj = e.create("tutorialProjector");
    SplineProjector& projector = projObj.add<SplineProjector>();
    projector.target = &rider;
    projector.setSpline(&tube);
    SceneObject& tutorial = e.create("tutorial");
    tutorial.setActive(false);
    auto& tracer = tutorial.add<TutorialFollower>();
    tracer.splineFollower = &follower;
    tracer.splineProjector = &projector;
    tracer.tubeGenerator = &tube;

    tutorial.setActive(true);
    EXPECT_TRUE(tracer.isTutorialStart);
    b.run(20);  // 2 s at 1 unit per second: half the tube
    EXPECT_NEAR(tube.clipTo(), 0.5, 0.03);
    EXPECT_DOUBLE_EQ(tube.clipFrom(), 0);

    tutorial.setActive(false);
    EXPECT_FALSE(tracer.isTutorialStart);
    EXPECT_DOUBLE_EQ(follower.percent(), 0);
    tutorial.setActive(true);
    b.run(2);
    EXPECT_LT(tube.clipTo(), 0.1);  // started again from the tube's start
    EXPECT_LT(rider.position().x, 0.5f);
}

}  // namespace
}  // namespace qs::test
