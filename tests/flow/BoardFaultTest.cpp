// The board on the finished level screen: the interface images after every kind of failure, a
// press that begins on a button, the drawing sound, and the pencil on the tutorial level.
#include <functional>

#include "board/PencilFollower.h"
#include "flow/FlowFixture.h"
#include "platform/objects.h"

namespace qs::test {
namespace {

bool allCatch(LevelManager& m) {
    for (Image* img : m.uis)
        if (!img->raycastTarget) return false;
    return true;
}

TEST_F(Board, ImagesCatchThePointerAgainAfterADeadEndOrASecondFinger) {
    build(fork());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 1.0);  // the end of a branch: a dead end while the finger is down
    ASSERT_EQ(manager().count, 1);
    EXPECT_FALSE(allCatch(manager()));
    release();
    EXPECT_TRUE(allCatch(manager()));

    backend.runFor(1);
    pressOn(0, 0.0);
    draw(0, 0.0, 0.5);
    backend.input().fingerDown(1, screen({2, -3, 0}));
    backend.step();
    ASSERT_EQ(manager().count, 2);
    backend.input().fingerUp(1);
    release();
    EXPECT_TRUE(allCatch(manager()));
}

// Each kind of failure says why on the failure panel; a dead end rings its junction for the
// flash, and the ring goes with the panel.
TEST_F(Board, TheFailurePanelSaysWhyAndADeadEndMarksItsJunction) {
    build(fork());
    struct Case {
        const char* why;
        std::function<void()> fail;
        bool marked;
    };
    const Case cases[] = {
        {"Dead end: no undrawn tube leaves here", [&] { pressOn(0, 0.0); draw(0, 0.0, 1.0); draw(1, 0.0, 1.0); }, true},
        {"A second finger touched",
         [&] {
             pressOn(0, 0.0);
             draw(0, 0.0, 0.5);
             backend.input().fingerDown(1, screen({2, -3, 0}));
             backend.step();
             backend.input().fingerUp(1);
         },
         false},
        {"You lifted your finger", [&] { pressOn(0, 0.0); draw(0, 0.0, 0.5); release(); }, false},
    };
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.fail();
        ASSERT_EQ(manager().count, ++failures);
        EXPECT_TRUE(manager().LevelFail->activeSelf());
        EXPECT_EQ(manager().failReason->text, c.why);
        EXPECT_EQ(manager().deadEndMark->activeSelf(), c.marked);
        if (c.marked) {
            const Vec3 at = manager().deadEndMark->position();
            EXPECT_NEAR(at.x, -2, 0.01);
            EXPECT_NEAR(at.y, 2, 0.01);
        }
        release();
        backend.runFor(0.6f);
        EXPECT_FALSE(manager().LevelFail->activeSelf());
        EXPECT_FALSE(manager().deadEndMark->activeSelf());
        backend.runFor(0.5f);
    }
}

TEST_F(Board, PressThatBeginsOnAButtonDrawsNothingEvenBeforeTheFirstFailure) {
    build(zigzag());
    Image& img = *manager().uis[2];
    img.object().get<Button>()->removeAllListeners();  // the press matters, not the shop
    backend.press(img.screenRect().center());
    dragAlong(0, 0.0, 0.7);
    release();
    EXPECT_TRUE(allUndrawn());
    EXPECT_EQ(manager().count, 0);
}

TEST_F(Board, DrawingSoundPlaysOnlyWhileATubeIsDrawn) {
    build(zigzag());
    AudioSource& sound = *manager().particleSound;
    backend.press(screen({-2.2f, 0.5f, 0}));  // empty space between the tubes
    backend.run(10);
    EXPECT_TRUE(sound.mute);
    release();
    pressOn(0, 0.0);
    draw(0, 0.0, 0.4);
    EXPECT_FALSE(sound.mute);
    EXPECT_EQ(sound.volume, 1);
    release();  // a failed stroke
    EXPECT_TRUE(sound.mute);
    backend.runFor(1);
    backend.press(screen({-2.2f, 0.5f, 0}));
    backend.run(10);
    EXPECT_TRUE(sound.mute);
}

TEST_F(Flow, PencilFollowsTheTutorialFiguresProjector) {
    load(0);
    ASSERT_TRUE(scene.tutorialShown());
    const BuiltLevel& tut = scene.tutorial;
    Camera* cam = Camera::main(engine);
    Tube& t = *tut.tubes[0];
    backend.press(cam->worldToScreen(t.worldPosition(0.02)));
    backend.run(3);
    for (int k = 1; k <= 20; ++k) backend.moveTo(cam->worldToScreen(t.worldPosition(0.02 + 0.5 * k / 20)));
    SceneObject& pen = *m().projectoor;
    ASSERT_TRUE(pen.activeSelf());
    Vec3 tip = tut.projector->object().position();
    EXPECT_NEAR(pen.position().x, tip.x, 1e-3);
    EXPECT_NEAR(pen.position().y, tip.y, 1e-3);
    EXPECT_NEAR(tip.x, t.worldPosition(0.52).x, 0.05);
}

}  // namespace
}  // namespace qs::test
