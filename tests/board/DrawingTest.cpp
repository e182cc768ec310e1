// The drawing controller: the first tube's direction follows the finger's half, a tube is
// complete at 85 percent of its length, and completing into a dead end fails at once.
#include "BoardFixture.h"

namespace qs::test {
namespace {

TEST_F(Board, FirstTubeDirectionFollowsTheHalfTouched) {
    struct Case {
        double pressAt;
        bool forward;
    };
    // 0.45 and 0.55 sit on either side of the midpoint, so they catch a shifted boundary that the
    // presses near the ends would miss.
    for (Case c : {Case{0.05, true}, Case{0.45, true}, Case{0.55, false}, Case{0.95, false}}) {
        SCOPED_TRACE(c.pressAt);
        // Each case gets its own engine and scene, so no stroke or direction carries over from the
        // case before.
        Engine e;
        HeadlessBackend b(e);
        LevelData d = corner();
        LevelSceneParts s = buildLevelScene(e, d);
        Tube& t = *s.figure().tubes[0];
        b.step();
        b.press(s.camera->worldToScreen(t.worldPosition(c.pressAt)));
        b.run(4);
        EXPECT_EQ(s.figure().drawer->front, c.forward);
        EXPECT_EQ(s.figure().drawer->reverse, !c.forward);
        // The drawn span runs from the end the stroke enters by to the finger: a press at 0.45
        // shows 0 to 0.45, one at 0.55 shows 0.55 to 1.
        double from = c.forward ? 0 : c.pressAt, to = c.forward ? c.pressAt : 1;
        EXPECT_NEAR(t.clipFrom(), from, 1e-3);
        EXPECT_NEAR(t.clipTo(), to, 1e-3);
        EXPECT_TRUE(s.manager->projectoor->activeSelf());
    }
}

TEST_F(Board, TubeCompletesAt85PercentForwardAnd15Backward) {
    struct Case {
        double press, before, after;
    };
    // Each pair straddles its limit by 0.01: 0.85 going forward, and 1 - 0.85 = 0.15 going
    // backward.
    for (Case c : {Case{0.02, 0.84, 0.86}, Case{0.98, 0.16, 0.14}}) {
        SCOPED_TRACE(c.press);
        Engine e;
        HeadlessBackend b(e);
        LevelData d = zigzag();
        LevelSceneParts s = buildLevelScene(e, d);
        Tube& t = *s.figure().tubes[1];  // touched away from its ends, where the other tubes meet it
        b.step();
        b.press(s.camera->worldToScreen(t.worldPosition(c.press)));
        b.run(3);
        for (int k = 1; k <= 10; ++k)
            b.moveTo(s.camera->worldToScreen(t.worldPosition(c.press + (c.before - c.press) * k / 10)));
        EXPECT_FALSE(t.IsCompleted);
        // Only the edge under the finger moves: clipTo in a forward stroke, clipFrom in a backward
        // one.
        EXPECT_NEAR(c.press < 0.5 ? t.clipTo() : t.clipFrom(), c.before, 1e-3);
        b.moveTo(s.camera->worldToScreen(t.worldPosition(c.after)));
        EXPECT_TRUE(t.IsCompleted);
        EXPECT_TRUE(t.object().get<refScript>()->isCompleted);
        EXPECT_DOUBLE_EQ(t.clipFrom(), 0);  // the whole tube shows at once
        EXPECT_DOUBLE_EQ(t.clipTo(), 1);
    }
}

TEST_F(Board, DeadEndFailsWhileTheFingerIsDownAndLiftingDoesNotFailAgain) {
    build(fork());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    // The 20 steps advance 0.045 each, so step 19 reaches 0.855 and completes the tube with the
    // finger still down.
    draw(1, 0.0, 0.9);  // left ends nowhere, and right is still undrawn
    EXPECT_EQ(manager().count, 1);
    EXPECT_TRUE(allMaterial("red"));
    EXPECT_TRUE(drawer().tapingCheck);
    EXPECT_EQ(drawer()._tube, nullptr);
    EXPECT_FLOAT_EQ(bar().value(), 0);
    // Further movement and the lift come after the failure, so neither may raise the count or
    // pulse again.
    dragAlong(1, 0.9, 1.0, 5);
    release();
    EXPECT_EQ(manager().count, 1);
    EXPECT_EQ(haptics.pulses, 1);
    backend.runFor(0.5);
    EXPECT_TRUE(allUndrawn());
}

// The second tube ends where no other tube meets it, as in the fork, but nothing is left undrawn,
// so the win must take precedence over the dead end.
TEST_F(Board, CompletingTheLastTubeWinsEvenAtADeadEnd) {
    build(corner());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 0.9);
    EXPECT_TRUE(drawer().winCheck);
    EXPECT_EQ(manager().count, 0);
    EXPECT_TRUE(allMaterial("green"));
}

TEST_F(Board, LiftingBetweenACompletedTubeAndTheNextFails) {
    build(zigzag());
    pressOn(0, 0.0);
    // 0.9 is past the completion limit but short of the junction, so the next tube has not been
    // entered when the finger lifts.
    draw(0, 0.0, 0.9);
    ASSERT_TRUE(tube(0).IsCompleted);
    release();
    EXPECT_EQ(manager().count, 1);
    backend.runFor(0.5);
    EXPECT_TRUE(allUndrawn());
}

TEST_F(Board, PencilRidesTheTipWhileDrawing) {
    build(zigzag());
    EXPECT_FALSE(pencil().activeSelf());
    pressOn(0, 0.0);
    // Stopping at 0.6 keeps the tube incomplete, so clipTo is still the moving tip and has not
    // jumped to 1.
    draw(0, 0.0, 0.6);
    EXPECT_TRUE(pencil().activeSelf());
    Vec3 tip = tube(0).worldPosition(tube(0).clipTo());
    EXPECT_NEAR(pencil().position().x, tip.x, 1e-3);
    EXPECT_NEAR(pencil().position().y, tip.y, 1e-3);
}

}  // namespace
}  // namespace qs::test
