// The stroke rules as the board and the tools share them, and the two ways a real stroke used to
// go wrong: a brisk start that turned the first tube round, and a short move across a loop's seam
// that counted as drawing the whole loop.
#include "BoardFixture.h"
#include "board/StrokeRules.h"
#include "platform/statics.h"

namespace qs::test {
namespace {

TEST(StrokeRules, ThresholdsSitExactlyWhereTheGameDrawsThem) {
    // Exactly half is neither past half nor the forward half; 85 and 15 themselves complete.
    EXPECT_TRUE(StrokeRules::firstTubeForward(49.9f));
    EXPECT_FALSE(StrokeRules::firstTubeForward(50));
    EXPECT_FALSE(StrokeRules::pastHalf(true, 50));
    EXPECT_FALSE(StrokeRules::pastHalf(false, 50));
    EXPECT_TRUE(StrokeRules::pastHalf(true, 50.1f));
    EXPECT_TRUE(StrokeRules::pastHalf(false, 49.9f));
    EXPECT_TRUE(StrokeRules::tubeComplete(true, 85));
    EXPECT_FALSE(StrokeRules::tubeComplete(true, 84.9f));
    EXPECT_TRUE(StrokeRules::tubeComplete(false, 15));
    EXPECT_FALSE(StrokeRules::tubeComplete(false, 15.1f));
}

TEST(StrokeRules, AFingerCrossingALoopsSeamMovesOnInsteadOfJumping) {
    struct Case {
        float previous, measured;
        bool closed;
        float followed;
    };
    const Case cases[] = {
        {98, 2, true, 102}, {2, 97, true, -3}, {102, 40, true, 140}, {40, 60, true, 60}, {98, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        EXPECT_FLOAT_EQ(StrokeRules::followPercent(c.previous, c.measured, c.closed), c.followed);
    }
    // Entered at the seam, a point measured just across it is not yet in the loop.
    EXPECT_FLOAT_EQ(StrokeRules::enterPercent(99, true, true), -1);
    EXPECT_FLOAT_EQ(StrokeRules::enterPercent(1, false, true), 101);
    EXPECT_FLOAT_EQ(StrokeRules::enterPercent(99, true, false), 99);
}

TEST(StrokeRules, TheFirstEntryNamingATubeDecidesAndOnlyUndrawnTubesGoOn) {
    struct Exit {
        int tube;
        bool comingFromOne;
    };
    const std::vector<Exit> exits = {{2, true}, {1, false}, {2, false}, {9, true}};
    EXPECT_EQ(StrokeRules::entryDirection(exits, 2), std::optional<bool>(true));
    EXPECT_EQ(StrokeRules::entryDirection(exits, 1), std::optional<bool>(false));
    EXPECT_EQ(StrokeRules::entryDirection(exits, 3), std::nullopt);
    auto valid = [](int t) { return t < 5; };  // tube 9 is no tube of the figure
    auto moves = StrokeRules::nextMoves(exits, [](int t) { return t == 1; }, valid);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].tube, 2);
    EXPECT_TRUE(moves[0].forward);
    EXPECT_FALSE(StrokeRules::deadEnd(exits, [](int t) { return t == 1; }, valid));
    EXPECT_TRUE(StrokeRules::deadEnd(exits, [](int t) { return t == 1 || t == 2; }, valid));
}

// A short first tube, then a long one from its end: the stroke crosses the first tube's middle in
// the first frames at a brisk pace.
LevelData shortThenLong() { return withNeighbours({line({-2, 0, 0}, {-1.55f, 0, 0}), line({-1.55f, 0, 0}, {-1.55f, 2, 0})}); }

TEST_F(Board, ABriskStartKeepsTheFirstTubesDirectionFromWhereItWasTouched) {
    for (float pace : {0.02f, 0.08f, 0.15f}) {
        SCOPED_TRACE(pace);
        Engine e;
        HeadlessBackend b(e);
        LevelData d = shortThenLong();
        LevelSceneParts s = buildLevelScene(e, d);
        b.step();
        Vec3 at = s.figure().tubes[0]->worldPosition(0.03);
        b.press(s.camera->worldToScreen(at));
        // Straight along both tubes at `pace` world units a frame, as a finger would.
        const Vec3 corner{-1.55f, 0, 0}, end{-1.55f, 2, 0};
        for (Vec3 to : {corner, end}) {
            Vec3 from = at;
            int frames = static_cast<int>(std::ceil(distance(from, to) / pace));
            for (int k = 1; k <= frames; ++k) b.moveTo(s.camera->worldToScreen(from + (to - from) * (float(k) / float(frames))));
            at = to;
        }
        EXPECT_TRUE(s.figure().drawer->winCheck);
        EXPECT_TRUE(s.figure().tubes[0]->IsCompleted);
    }
}

TEST_F(Board, ALoopCountsAsDrawnOnlyWhenTheFingerGoesRoundIt) {
    build(ring());
    // Pressed just before the seam (drawn backward), then a short move across it.
    pressOn(0, 0.98);
    dragAlong(0, 0.98, 1.0, 2);
    dragAlong(0, 0.0, 0.05, 2);
    backend.run(3);
    EXPECT_FALSE(tube(0).IsCompleted);
    EXPECT_FALSE(drawer().winCheck);
    EXPECT_LT(tube(0).clipTo() - tube(0).clipFrom(), 0.1) << "crossing the seam draws nothing of the loop";

    // Back across the seam and round the loop the way it is drawn: complete at 15 percent.
    dragAlong(0, 0.05, 0.0, 2);
    dragAlong(0, 1.0, 0.3, 20);
    EXPECT_FALSE(tube(0).IsCompleted);
    dragAlong(0, 0.3, 0.1, 6);
    EXPECT_TRUE(tube(0).IsCompleted);
    EXPECT_TRUE(drawer().winCheck);
}

// Pressed on the seam itself, where a loop's start and end meet, the stroke may go either way
// round: the first move decides, and the loop completes only after the finger has gone round.
TEST_F(Board, ALoopTouchedOnItsSeamIsDrawnTheWayTheFingerFirstMoves) {
    struct Case {
        double touch, turn, end;
    };
    const Case cases[] = {{0.999, 0.5, 0.9}, {0.0, 0.5, 0.9}, {0.0, 0.5, 0.1}, {0.999, 0.5, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touch << " towards " << c.end);
        resetProcessStatics();
        build(ring());
        const bool forward = c.end > c.turn;
        pressOn(0, c.touch);
        dragAlong(0, forward ? 0.0 : 1.0, c.turn, 20);
        EXPECT_FALSE(tube(0).IsCompleted) << "half way round";
        dragAlong(0, c.turn, c.end, 10);
        EXPECT_TRUE(tube(0).IsCompleted);
        EXPECT_TRUE(drawer().winCheck);
        release();
        backend.run(2);
    }
}

}  // namespace
}  // namespace qs::test
