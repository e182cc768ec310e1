/*
 * Checks the rules that turn a figure's geometry into data a level can be played from. Neighbour
 * lists are computed from the tube ends that meet and stored in the level; the stroke search and
 * the replay then read those stored lists, so they must be assigned first. A stroke turns into a
 * hint and back without loss. The last tests run the whole check on a complete figure, then on
 * copies broken in one way each.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ContentFixtures.h"
#include "content/FigureCheck.h"

namespace qs {
namespace {

using test::figure;
using test::tube;

// Lists are compared as text, so a failed check prints both in readable form. {1, true} means tube
// 1 is entered at its end 0 and drawn forward, {1, false} that it is entered at its end 1 and
// drawn backward.
std::string lists(const std::vector<NeighbourData>& l) { return describeNeighbours(l); }

TEST(FigureNeighbours, JoinOnlyStrictlyUnderOneTenth) {
    struct Row {
        float gap;
        bool joined;
    };
    // 0.0999 and 0.1 sit on either side of the limit, and the limit itself does not join. A join
    // shows up in both tubes: one lists {1, true}, the other {0, false}.
    for (Row row : {Row{0, true}, Row{0.0999f, true}, Row{0.1f, false}, Row{0.25f, false}}) {
        SCOPED_TRACE(row.gap);
        LevelData l = figure({tube({{-1, 0, 0}, {0, 0, 0}}), tube({{row.gap, 0, 0}, {1, 0, 0}})});
        std::vector<TubeNeighbours> n = computeNeighbours(l);
        EXPECT_EQ(lists(n[0].toStartFromOne), row.joined ? "[{1, true}]" : "[]");
        EXPECT_EQ(lists(n[1].toStartFromZero), row.joined ? "[{0, false}]" : "[]");
        EXPECT_EQ(lists(n[0].toStartFromZero), "[]");  // dead ends
        EXPECT_EQ(lists(n[1].toStartFromOne), "[]");
    }
}

TEST(FigureNeighbours, ThreeWayJunctionListsTheOtherTwoInNodeOrder) {
    // Tube 1 ends at the junction; tubes 0 and 2 start there.
    LevelData l = figure({
        tube({{0, 0, 0}, {1, 0, 0}}),
        tube({{-1, 0, 0}, {0, 0, 0}}),
        tube({{0, 0, 0}, {0, 1, 0}}),
    });
    std::vector<TubeNeighbours> n = computeNeighbours(l);
    // The junction holds tube 0's end 0, tube 1's end 1 and tube 2's end 0; each list is that row
    // without the end it belongs to.
    EXPECT_EQ(lists(n[0].toStartFromZero), "[{1, false}, {2, true}]");
    EXPECT_EQ(lists(n[1].toStartFromOne), "[{0, true}, {2, true}]");
    EXPECT_EQ(lists(n[2].toStartFromZero), "[{0, true}, {1, false}]");
    EXPECT_EQ(lists(n[0].toStartFromOne), "[]");
    EXPECT_EQ(lists(n[1].toStartFromZero), "[]");
    EXPECT_EQ(lists(n[2].toStartFromOne), "[]");
}

TEST(FigureNeighbours, ALoopListsItselfThroughItsOppositeEnd) {
    // Closed, and open with its last point on its first: both have coinciding ends.
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open, ends on each other");
        TubeData loop = closed ? tube({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SplineKind::CatmullRom, true)
                               : tube({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, SplineKind::CatmullRom);
        LevelData alone = figure({loop});
        std::vector<TubeNeighbours> n = computeNeighbours(alone);
        // End 0 meets the loop's own end 1, so the loop is entered backward from there, and end 1
        // meets end 0, so forward. An end does not list itself.
        EXPECT_EQ(lists(n[0].toStartFromZero), "[{0, false}]");
        EXPECT_EQ(lists(n[0].toStartFromOne), "[{0, true}]");

        LevelData withTail = figure({loop, tube({{0, 0, 0}, {-1, 0, 0}})});
        n = computeNeighbours(withTail);
        EXPECT_EQ(lists(n[0].toStartFromZero), "[{0, false}, {1, true}]");
        EXPECT_EQ(lists(n[0].toStartFromOne), "[{0, true}, {1, true}]");
        // The tail touches both ends of the loop and names it twice, end 0 first. That order
        // decides which way round the loop is entered.
        EXPECT_EQ(lists(n[1].toStartFromZero), "[{0, true}, {0, false}]");
    }
}

TEST(FigureNeighbours, AssignReplacesWhatWasStored) {
    LevelData l = figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{1, 0, 0}, {2, 0, 0}})});
    // Tube 0's end 0 is a dead end, so these entries are wrong and not just doubled; assigning has
    // to empty the list.
    l.tubes[0].toStartFromZero = {{1, true}, {1, true}};
    assignNeighbours(l);
    assignNeighbours(l);  // a second run must not double anything
    EXPECT_EQ(lists(l.tubes[0].toStartFromZero), "[]");
    EXPECT_EQ(lists(l.tubes[0].toStartFromOne), "[{1, true}]");
    EXPECT_EQ(lists(l.tubes[1].toStartFromZero), "[{0, false}]");
}

TEST(FigureJunctions, OddDegreeCountAndConnectivity) {
    struct Row {
        const char* name;
        LevelData level;
        int junctions;
        int odd;
        bool connected;
    };
    const Row rows[] = {
        {"one tube", figure({tube({{0, 0, 0}, {1, 0, 0}})}), 2, 2, true},
        {"triangle",
         figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{1, 0, 0}, {0, 1, 0}}), tube({{0, 1, 0}, {0, 0, 0}})}), 3, 0, true},
        {"star of three",
         figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{0, 0, 0}, {0, 1, 0}}), tube({{-1, 0, 0}, {0, 0, 0}})}), 4, 4, true},
        {"square with a diagonal", test::squareWithDiagonal(), 4, 2, true},
        {"closed loop", figure({tube({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SplineKind::Linear, true)}), 1, 0, true},
        {"two apart", figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{0, 1, 0}, {1, 1, 0}})}), 4, 4, false},
    };
    // A junction's degree is the number of tube ends meeting there. The star has a centre of
    // degree 3 and three tips of degree 1, so all 4 are odd. A closed loop brings both its ends to
    // one junction, degree 2, so none is odd.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Junction> j = findJunctions(row.level);
        EXPECT_EQ(static_cast<int>(j.size()), row.junctions);
        EXPECT_EQ(oddJunctionCount(j), row.odd);
        EXPECT_EQ(isConnected(row.level), row.connected);
    }
    // Row 2 is the star; a row added above it in the table would shift this index.
    std::vector<Junction> star = findJunctions(rows[2].level);
    ASSERT_EQ(star[0].degree(), 3);  // the centre: tube 0's end 0 comes first
    EXPECT_EQ(star[0].ends[2], (TubeEnd{2, 1}));
}

TEST(FigureStroke, FoundStrokeStartsAtAnOddJunctionAndReplays) {
    LevelData l = test::squareWithDiagonal();
    assignNeighbours(l);
    // A single stroke over a connected figure with two odd junctions has to start at one and
    // finish at the other, here the corners (-1, -1) and (1, 1) where the diagonal ends.
    std::optional<std::vector<StrokeStep>> stroke = findStroke(l);
    ASSERT_TRUE(stroke.has_value());
    ASSERT_EQ(stroke->size(), 5u);
    EXPECT_FALSE(replayStroke(l, *stroke).has_value());
    StrokeStep first = stroke->front();
    Vec3 start = endPosition(l.tubes[static_cast<std::size_t>(first.tube)], first.forward ? 0 : 1);
    bool atOdd = start == Vec3{-1, -1, 0} || start == Vec3{1, 1, 0};
    EXPECT_TRUE(atOdd) << start.x << "," << start.y;
    EXPECT_EQ(findStroke(l), stroke);  // deterministic
}

TEST(FigureStroke, NoneWhereTheListsOrTheShapeForbidOne) {
    LevelData star = figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{0, 0, 0}, {0, 1, 0}}), tube({{-1, 0, 0}, {0, 0, 0}})});
    assignNeighbours(star);
    // With four odd junctions no single stroke exists, even though the lists are correct.
    EXPECT_FALSE(findStroke(star).has_value());

    LevelData unassigned = test::squareWithDiagonal();  // geometry fine, nothing stored
    // The search moves along the stored lists and does not work them out from the points.
    EXPECT_FALSE(findStroke(unassigned).has_value());

    LevelData single = figure({tube({{0, 0, 0}, {1, 0, 0}})});
    // A single tube needs no neighbour, so it is found although nothing was assigned.
    ASSERT_TRUE(findStroke(single).has_value());
}

TEST(FigureStroke, ReplayNamesTheFirstBadStep) {
    // 0: (0,0)->(1,0), 1: (1,0)->(2,0), 2: (2,0)->(1,0) curving above: 1 and 2 form a loop at x=1..2.
    LevelData l = figure({
        tube({{0, 0, 0}, {1, 0, 0}}),
        tube({{1, 0, 0}, {2, 0, 0}}),
        tube({{2, 0, 0}, {1.5f, 1, 0}, {1, 0, 0}}),
    });
    assignNeighbours(l);
    struct Row {
        const char* name;
        std::vector<StrokeStep> stroke;
        int step;  // -1: valid
        std::string what;
    };
    const Row rows[] = {
        {"valid forward", {{0, true}, {1, true}, {2, true}}, -1, ""},
        {"valid the other way round the loop", {{0, true}, {2, false}, {1, false}}, -1, ""},
        {"valid from the other odd junction", {{1, true}, {2, true}, {0, false}}, -1, ""},
        {"empty", {}, 0, "no steps"},
        {"wrong direction", {{0, true}, {1, false}, {2, true}}, 1, "enters tube 1 at its end 0 (drawn forward), but the step draws it backward"},
        {"not at the exit end", {{0, false}, {1, true}, {2, true}}, 1, "tube 0 is left by its end 0, where tube 1 is not listed"},
        {"drawn twice", {{0, true}, {1, true}, {1, false}}, 2, "tube 1 is already drawn"},
        {"no such tube", {{0, true}, {5, true}}, 1, "tube 5 does not exist"},
        {"stops short", {{0, true}, {1, true}}, 2, "never draws tube 2"},
    };
    // The expected step is the index where the replay gives up. Tube 0 drawn forward ends at x =
    // 1, where tube 1 has its end 0, so drawing tube 1 backward fails at step 1. A stroke that
    // stops short fails at its own length, 2 after two steps, and an empty one at 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<StrokeProblem> p = replayStroke(l, row.stroke);
        if (row.step < 0) {
            // The streamed text is evaluated only when the check fails, that is when p holds a
            // value, so an empty p is not read.
            EXPECT_FALSE(p.has_value()) << p->what;
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->step, row.step);
        EXPECT_NE(p->what.find(row.what), std::string::npos) << p->what;
    }
}

TEST(FigureStroke, AJunctionListingATubeTwiceEntersItByTheFirstEntry) {
    // A closed loop on the end of a tail: the tail's exit list names the loop twice, forward
    // first, so the game always enters the loop forward.
    LevelData l = figure({tube({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SplineKind::Linear, true), tube({{0, 0, 0}, {-1, 0, 0}})});
    assignNeighbours(l);
    EXPECT_FALSE(replayStroke(l, {{1, false}, {0, true}}).has_value());
    // Tube 1 drawn backward leaves by its end 0, where the loop is listed as {0, true} and then
    // {0, false}. Both fit the geometry, but the replay takes the first, so this backward step is
    // turned down.
    std::optional<StrokeProblem> p = replayStroke(l, {{1, false}, {0, false}});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->step, 1);
}

TEST(FigureHint, StepsRevealBackwardTubesFromTheirEnd) {
    std::vector<StrokeStep> stroke = {{3, true}, {1, false}};
    std::vector<HintStepData> hint = hintFromStroke(stroke);
    ASSERT_EQ(hint.size(), 2u);
    // The flag has the opposite sense here from the neighbour lists: in a hint true means drawn
    // backward, in a list it means drawn forward.
    EXPECT_FALSE(hint[0].comingFromOne);
    EXPECT_TRUE(hint[1].comingFromOne);
    EXPECT_EQ(strokeFromHint(hint), stroke);
}

TEST(FigureCheck, AnAuthoredFigurePasses) {
    LevelData l = test::authored(test::squareWithDiagonal());
    std::vector<FigureProblem> p = checkFigure(l);
    for (const FigureProblem& f : p) ADD_FAILURE() << f.field << ": " << f.what;
}

// Each row changes a finished square: tubes 0 to 3 are its bottom, right, top and left sides, and
// tube 4 is the diagonal. Where a row assigns the lists again, they fit the changed geometry, and
// the fault it looks for is not a stale list.
TEST(FigureCheck, NamesEachFault) {
    struct Row {
        const char* name;
        std::function<void(LevelData&)> breakIt;
        std::string field;
        std::string what;
    };
    // A start moved to x = 1.05 leaves a gap of 0.05, which still joins but not exactly; an end
    // moved to y = -0.8 leaves 0.2, which does not join. The square raised by 1.8 reaches 2.8, and
    // 2.98 with its radius. The extra tube at (1, -1) makes that corner's degree 3 and adds a tip
    // of degree 1, so two odd junctions become four.
    const Row rows[] = {
        {"stale list", [](LevelData& l) { l.tubes[1].toStartFromOne.clear(); }, "tubes[1].toStartFromOne",
         "stored [] but the geometry gives [{2, true}, {4, false}]"},
        {"joined ends apart a little",
         [](LevelData& l) { l.tubes[1].points[0] = {1.05f, -1, 0}; assignNeighbours(l); }, "tubes[0].points[1]",
         "joined ends must coincide exactly"},
        {"ends almost meeting",
         [](LevelData& l) { l.tubes[3].points[1] = {-1, -0.8f, 0}; assignNeighbours(l); }, "tubes[0].points[0]",
         "close to it but not joined"},
        {"outside the view", [](LevelData& l) { l.tubes[4].points.insert(l.tubes[4].points.begin() + 1, Vec3{3, 0, 0}); },
         "tubes[4]", "outside the view"},
        // Inside by its points, out by its radius: the top band starts just above y = 2.95.
        {"radius into the top band", [](LevelData& l) { for (TubeData& t : l.tubes) for (Vec3& p : t.points) p.y += 1.8f; },
         "tubes[1]", "with its radius 0.18, outside the view"},
        // A curve through points inside the view that swings out past the side.
        {"curve bulging out", [](LevelData& l) {
             // The curve still starts and ends at the diagonal's corners, so the joins hold. No
             // point lies past x = 2.4, so looking at the points alone would miss this.
             l.tubes[4].kind = SplineKind::CatmullRom;
             l.tubes[4].points = {{-1, -1, 0}, {2.4f, -1, 0}, {2.4f, 1, 0}, {1, 1, 0}};
         }, "tubes[4]", "outside the view"},
        {"too short", [](LevelData& l) {
             // Sides of length 2 shrink to 0.2, so the corners stay more than 0.1 apart and no new
             // joins appear.
             for (TubeData& t : l.tubes) for (Vec3& p : t.points) p = p * 0.1f;
             assignNeighbours(l);
         }, "tubes[0]", "too short to see or touch"},
        {"not connected",
         [](LevelData& l) { l.tubes.push_back(tube({{0, 2, 0}, {1, 2, 0}})); assignNeighbours(l); }, "tubes",
         "not connected: tube 5 cannot be reached from tube 0"},
        {"four odd junctions",
         [](LevelData& l) { l.tubes.push_back(tube({{1, -1, 0}, {0, -2, 0}})); assignNeighbours(l); }, "tubes",
         "4 junctions of odd degree"},
        {"no hint", [](LevelData& l) { l.hint.clear(); }, "hint", "no steps"},
        {"hint step backwards", [](LevelData& l) { l.hint[1].comingFromOne = !l.hint[1].comingFromOne; }, "hint[1]",
         "but the step draws it"},
        {"hint short", [](LevelData& l) { l.hint.pop_back(); }, "hint", "never draws tube"},
        {"tutorial hint backward", [](LevelData& l) {
             // This stroke is drawable, down the diagonal and once round the square, so only the
             // tutorial's own rule is broken. The guides match the step count for the same reason.
             l.hint = hintFromStroke({{4, false}, {0, true}, {1, true}, {2, true}, {3, true}});
             l.tutorial = true;
             l.guides.assign(l.hint.size(), {{0, 0, 0}, {1, 0, 0}});
         }, "hint[0]", "the tutorial reveals tubes forward only"},
        {"tutorial guides missing", [](LevelData& l) { l.tutorial = true; }, "tutorial.guides", "0 guide paths for 5 hint steps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The lists and the hint are made before the break, so the hint still describes the
        // unbroken square.
        LevelData l = test::authored(test::squareWithDiagonal());
        row.breakIt(l);
        std::vector<FigureProblem> problems = checkFigure(l);
        bool found = false;
        std::string all;
        for (const FigureProblem& p : problems) {
            all += p.field + ": " + p.what + "\n";
            // One change can set off several problems, so the expected one only has to be among
            // them, with its field matching in full and its text in part.
            if (p.field == row.field && p.what.find(row.what) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << all;
    }
}

}  // namespace
}  // namespace qs
