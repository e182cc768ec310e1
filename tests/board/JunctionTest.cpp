// The junction rules: a stroke passes from a completed tube only into an undrawn tube listed for
// the end it was left by; the choice can change until the new tube is half drawn; the first
// tube may be exchanged for one meeting it where the stroke began. Anything else is ignored.
#include "BoardFixture.h"

namespace qs::test {
namespace {

// A stem into a narrow fork, so a point on one branch projects past the other's half.
LevelData vee() {
    return withNeighbours({line({0, -3, 0}, {0, 0, 0}), line({0, 0, 0}, {-0.8f, 3, 0}), line({0, 0, 0}, {0.8f, 3, 0})},
                          "vee");
}

TEST_F(Board, EntryDirectionFollowsWhichEndLiesAtTheJunction) {
    struct Case {
        const char* what;
        TubeData next;
        bool forward;
    };
    const Case cases[] = {
        {"start at the junction", line({0, 0, 0}, {2, 2, 0}), true},
        {"end at the junction", line({2, 2, 0}, {0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        HeadlessBackend b(e);
        LevelData d = withNeighbours({line({0, -3, 0}, {0, 0, 0}), c.next});
        LevelSceneParts s = buildLevelScene(e, d);
        Tube& stem = *s.figure().tubes[0];
        Tube& next = *s.figure().tubes[1];
        auto at = [&](Tube& t, double p) { return s.camera->worldToScreen(t.worldPosition(p)); };
        b.step();
        b.press(at(stem, 0));
        b.run(3);
        for (int k = 1; k <= 20; ++k) b.moveTo(at(stem, k / 20.0));
        ASSERT_TRUE(stem.IsCompleted);
        double p = c.forward ? 0.3 : 0.7;  // 0.3 of the way from the junction
        for (int k = 1; k <= 6; ++k) b.moveTo(at(next, c.forward ? p * k / 6 : 1 - (1 - p) * k / 6));
        EXPECT_EQ(s.figure().drawer->_tube, &next);
        EXPECT_EQ(s.figure().drawer->front, c.forward);
        EXPECT_NEAR(next.clipFrom(), c.forward ? 0 : p, 1e-3);
        EXPECT_NEAR(next.clipTo(), c.forward ? p : 1, 1e-3);
    }
}

TEST_F(Board, TubesAwayFromTheExitOrAlreadyDrawnAreIgnored) {
    build(zigzag());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    ASSERT_TRUE(tube(0).IsCompleted);
    // Wander over tube 2, which does not touch tube 0's exit, and back over tube 0.
    backend.moveTo(onTube(2, 0.5));
    backend.run(5);
    backend.moveTo(onTube(0, 0.5));
    backend.run(5);
    EXPECT_TRUE(tube(2).showsNothing());
    EXPECT_EQ(drawer()._tube, &tube(0));
    EXPECT_DOUBLE_EQ(tube(0).clipTo(), 1);
    EXPECT_EQ(manager().count, 0);
    // The stroke goes on through the exit as if nothing happened.
    backend.moveTo(onTube(0, 1.0));
    draw(1, 0.0, 1.0);
    ASSERT_TRUE(tube(1).IsCompleted);
    // Tube 0 is drawn: hovering over it again changes nothing.
    backend.moveTo(onTube(0, 0.7));
    backend.run(3);
    EXPECT_EQ(drawer()._tube, &tube(1));
    backend.moveTo(onTube(1, 1.0));
    draw(2, 0.0, 1.0);
    EXPECT_TRUE(drawer().winCheck);
}

TEST_F(Board, ChoiceAtAJunctionChangesUntilTheNewTubeIsHalfDrawn) {
    build(vee());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    ASSERT_TRUE(tube(0).IsCompleted);

    // At most half drawn: moving onto the other branch wipes the first and draws the second.
    dragAlong(1, 0.0, 0.3, 6);
    ASSERT_EQ(drawer()._tube, &tube(1));
    backend.moveTo(onTube(2, 0.3));
    EXPECT_EQ(drawer()._tube, &tube(2));
    EXPECT_TRUE(tube(1).showsNothing());
    EXPECT_NEAR(tube(2).clipTo(), 0.3, 0.01);

    // Past half: the other branch is ignored, however long the finger stays on it.
    dragAlong(2, 0.3, 0.7, 8);
    backend.moveTo(onTube(1, 0.7));
    backend.run(10);
    EXPECT_EQ(drawer()._tube, &tube(2));
    EXPECT_TRUE(tube(1).showsNothing());
    EXPECT_GT(tube(2).clipTo(), 0.5);
    EXPECT_EQ(manager().count, 0);
}

// The choice is made once more than half of the new tube is drawn; at exactly half the other
// branch may still be taken. Percentages are set at the boundary, where a finger seldom lands.
TEST_F(Board, ExactlyHalfOfTheNewTubeDoesNotFixTheChoice) {
    struct Case {
        const char* what;
        bool branchesEndAtTheFork;  // entered from their end 1, drawn in reverse
        float percentage;
        bool switches;
    };
    const Case cases[] = {
        {"forward, exactly half", false, 50, true},
        {"forward, just past half", false, 50.01f, false},
        {"reverse, exactly half", true, 50, true},
        {"reverse, just past half", true, 49.99f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 fork{0, 0, 0}, left{-0.8f, 3, 0}, right{0.8f, 3, 0};
        build(withNeighbours({line({0, -3, 0}, fork), c.branchesEndAtTheFork ? line(left, fork) : line(fork, left),
                              c.branchesEndAtTheFork ? line(right, fork) : line(fork, right)},
                             "vee"));
        pressOn(0, 0.0);
        draw(0, 0.0, 1.0);
        ASSERT_TRUE(tube(0).IsCompleted);
        const double in = c.branchesEndAtTheFork ? 1.0 : 0.0, on = c.branchesEndAtTheFork ? 0.8 : 0.2;
        draw(1, in, on, 4);
        ASSERT_EQ(drawer()._tube, &tube(1));
        ASSERT_EQ(drawer().reverse, c.branchesEndAtTheFork);

        drawer().percentage = c.percentage;
        stroke().nearest(tube(2).object().get<Collider>());
        EXPECT_EQ(drawer()._tube, c.switches ? &tube(2) : &tube(1));
        release();
        backend.runFor(1.0);
    }
}

// The first tube A is drawn forward from its end 0, where S ends.
TEST_F(Board, FirstTubeIsExchangedAtItsStartOnlyWhenItLeadsOn) {
    for (bool leadsOn : {true, false}) {
        SCOPED_TRACE(leadsOn);
        Engine e;
        HeadlessBackend b(e);
        std::vector<TubeData> tubes = {line({0, 0, 0}, {2, 0, 0}), line({-2, 0, 0}, {0, 0, 0})};
        if (leadsOn) tubes.push_back(line({2, 0, 0}, {2, 2, 0}));
        LevelData d = withNeighbours(tubes);
        LevelSceneParts s = buildLevelScene(e, d);
        Tube& a = *s.figure().tubes[0];
        Tube& sTube = *s.figure().tubes[1];
        auto at = [&](Tube& t, double p) { return s.camera->worldToScreen(t.worldPosition(p)); };
        b.step();
        b.press(at(a, 0.2));
        b.run(3);
        ASSERT_TRUE(s.figure().drawer->front);
        for (int k = 1; k <= 5; ++k) b.moveTo(at(sTube, 1 - 0.3 * k / 5));
        if (leadsOn) {
            EXPECT_EQ(s.figure().drawer->_tube, &sTube);
            EXPECT_TRUE(a.showsNothing());
            EXPECT_TRUE(s.figure().drawer->reverse);  // S's end lies at the junction
            EXPECT_NEAR(sTube.clipFrom(), 0.7, 0.01);
            EXPECT_DOUBLE_EQ(sTube.clipTo(), 1);
        } else {
            EXPECT_EQ(s.figure().drawer->_tube, &a);
            EXPECT_TRUE(sTube.showsNothing());
        }
    }
}

TEST_F(Board, ThreeWayJunctionAndCurvedSideDrawnInOneStroke) {
    build(tailTriangle());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 1.0);  // out of the three-way junction along AB
    draw(2, 0.0, 1.0);  // the curved side
    draw(3, 0.0, 1.0);  // back into the junction
    EXPECT_TRUE(drawer().winCheck);
    EXPECT_TRUE(allMaterial("green"));
    EXPECT_EQ(manager().count, 0);
}

TEST_F(Board, ClosedLoopIsOneTubeDrawnAllTheWayRound) {
    build(ring());
    pressOn(0, 0.02);
    draw(0, 0.02, 0.9, 40);
    EXPECT_TRUE(drawer().winCheck);
    EXPECT_TRUE(tube(0).IsCompleted);
}

}  // namespace
}  // namespace qs::test
