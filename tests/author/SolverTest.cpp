#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "board/StrokeRules.h"
#include "content/FigureCheck.h"
#include "tools/author/Check.h"
#include "tools/author/Rating.h"
#include "tools/author/Solver.h"

namespace qs::author {
namespace {

TubeData line(Vec3 a, Vec3 b) {
    TubeData t;
    t.radius = 0.18f;
    t.points = {a, b};
    return t;
}

LevelData figure(std::vector<TubeData> tubes, bool assign = true) {
    LevelData l;
    l.file = "fixture.json";
    l.tubes = std::move(tubes);
    if (assign) assignNeighbours(l);
    return l;
}

// A triangle with a tail hanging from corner A: strokes begin at the tail's free end or at A.
LevelData triangleWithTail() {
    Vec3 a{-1, 0, 0}, b{1, 0, 0}, c{0, 1.5f, 0}, d{-2, -1, 0};
    return figure({line(a, b), line(b, c), line(c, a), line(a, d)});
}

LevelData squareWithDiagonal(bool assign = true) {
    Vec3 a{-1, -1, 0}, b{1, -1, 0}, c{1, 1, 0}, d{-1, 1, 0};
    return figure({line(a, b), line(b, c), line(c, d), line(d, a), line(a, c)}, assign);
}

// A closed loop on a tail: the tail's exit names the loop twice, forward first.
LevelData loopOnTail() {
    TubeData loop;
    loop.radius = 0.18f;
    loop.kind = SplineKind::CatmullRom;
    loop.closed = true;
    loop.points = {{0, 0, 0}, {1, -0.6f, 0}, {1.4f, 0.6f, 0}};
    return figure({loop, line({0, 0, 0}, {-1.5f, 0, 0})});
}

TubeData arc(Vec3 a, Vec3 mid, Vec3 b) {
    TubeData t = line(a, b);
    t.kind = SplineKind::CatmullRom;
    t.points = {a, mid, b};
    return t;
}

// Two triangles joined by a bridge, with a tail.
LevelData dumbbell() {
    return figure({line({0, -2, 0}, {0, 0, 0}), line({0, 0, 0}, {-1, 1, 0}), line({-1, 1, 0}, {-1, -1, 0}),
                   line({-1, -1, 0}, {0, 0, 0}), line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {3, 1, 0}),
                   line({3, 1, 0}, {3, -1, 0}), line({3, -1, 0}, {2, 0, 0})});
}

// A lattice of `cols` by `rows` junctions, unit apart: every side of every cell and one diagonal
// of each, all the same way, so that only two corners are odd.
LevelData lattice(int cols, int rows) {
    std::vector<TubeData> tubes;
    auto at = [](int c, int r) { return Vec3{static_cast<float>(c), static_cast<float>(r), 0}; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) tubes.push_back(line(at(c, r), at(c + 1, r)));
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r + 1 < rows; ++r) tubes.push_back(line(at(c, r), at(c, r + 1)));
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c)
            tubes.push_back(line(at(c, r), at(c + 1, r + 1)));
    return figure(std::move(tubes));
}

// Every stroke the stored lists allow from each start (tube 0 forward, backward, tube 1 ...),
// found by trying each move the stroke rules offer: no memo, no pruning.
std::vector<double> plainCounts(const LevelData& l) {
    const int n = static_cast<int>(l.tubes.size());
    std::vector<char> drawn(static_cast<std::size_t>(n), 0);
    std::function<double(int, bool, int)> finish = [&](int tube, bool forward, int left) -> double {
        if (left == 0) return 1;
        const TubeData& t = l.tubes[static_cast<std::size_t>(tube)];
        double total = 0;
        for (auto m : StrokeRules::nextMoves(
                 StrokeRules::exitsLeaving(t.toStartFromZero, t.toStartFromOne, forward),
                 [&](int x) { return drawn[static_cast<std::size_t>(x)] != 0; }, [&](int x) { return x >= 0 && x < n; })) {
            drawn[static_cast<std::size_t>(m.tube)] = 1;
            total += finish(m.tube, m.forward, left - 1);
            drawn[static_cast<std::size_t>(m.tube)] = 0;
        }
        return total;
    };
    std::vector<double> out;
    for (int t = 0; t < n; ++t) {
        for (bool forward : {true, false}) {
            drawn[static_cast<std::size_t>(t)] = 1;
            out.push_back(finish(t, forward, n - 1));
            drawn[static_cast<std::size_t>(t)] = 0;
        }
    }
    return out;
}

std::vector<double> startCounts(const Solved& s) {
    std::vector<double> out;
    for (const StartPoint& p : s.starts) out.push_back(p.solutions);
    return out;
}

std::vector<Vec3> startPositions(const LevelData& l, const Solved& s) {
    std::vector<Junction> j = findJunctions(l);
    std::vector<Vec3> out;
    for (int k : s.startJunctions()) out.push_back(j[static_cast<std::size_t>(k)].position);
    return out;
}

TEST(Solver, StartPointsAndSolutionCountsOfFiguresKnownByHand) {
    struct Row {
        const char* name;
        LevelData level;
        double solutions;
        int winningStarts;  // of two per tube
        std::vector<Vec3> startAt;
    };
    const Row rows[] = {
        // From the tail's end: tail, then round the triangle either way (2). From A: round the
        // triangle either way, then the tail (2); taking the tail first from A dead-ends at once.
        {"triangle with a tail", triangleWithTail(), 4, 3, {{-1, 0, 0}, {-2, -1, 0}}},
        // From either end of the diagonal, three first tubes, two ways on from each.
        {"square with one diagonal", squareWithDiagonal(), 12, 6, {{-1, -1, 0}, {1, 1, 0}}},
        {"four odd junctions",
         figure({line({0, 0, 0}, {1, 0, 0}), line({0, 0, 0}, {0, 1, 0}), line({-1, 0, 0}, {0, 0, 0})}), 0, 0, {}},
        // The loop is always entered the way its first entry gives, so tail-then-loop is one
        // stroke; begun on the loop it may go either way round and then down the tail.
        {"loop on a tail", loopOnTail(), 3, 3, {{0, 0, 0}, {-1.5f, 0, 0}}},
        // The geometry is drawable, but with nothing stored the game lets no stroke go on.
        {"square with nothing stored", squareWithDiagonal(false), 0, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Solved s = solveFigure(row.level);
        EXPECT_FALSE(s.capped);
        EXPECT_EQ(s.solutionCount, row.solutions);
        EXPECT_EQ(s.winningStarts(), row.winningStarts);
        EXPECT_EQ(startPositions(row.level, s), row.startAt);
        ASSERT_EQ(s.solutions.size(), static_cast<std::size_t>(row.solutions));
        for (const Solution& sol : s.solutions) {
            EXPECT_FALSE(replayStroke(row.level, sol.steps).has_value());
            EXPECT_TRUE(s.admits(row.level, sol.steps));
        }
    }
}

TEST(Solver, CountsMatchTryingEveryStrokeWhetherTheMemoOrTheJunctionGraphCounts) {
    // Two tubes between the same two junctions, one of them a triangle's corner.
    const Vec3 a{0, 0, 0}, b{2, 0, 0};
    const LevelData lens = figure({arc(a, {1, 0.6f, 0}, b), arc(a, {1, -0.6f, 0}, b), line(a, {-1, 1, 0}),
                                   line({-1, 1, 0}, {-1, -1, 0}), line({-1, -1, 0}, a)});
    // A loop hung on a triangle's corner: the loop is entered one way only, begun either way.
    TubeData loop = arc({0, 0, 0}, {0.8f, -0.6f, 0}, {1.2f, 0.6f, 0});
    loop.closed = true;
    const LevelData loopOnTriangle =
        figure({loop, line({0, 0, 0}, {-1, 1, 0}), line({-1, 1, 0}, {-1, -1, 0}), line({-1, -1, 0}, {0, 0, 0})});
    const struct {
        const char* name;
        LevelData level;
    } rows[] = {
        {"triangle with a tail", triangleWithTail()},
        {"square with one diagonal", squareWithDiagonal()},
        {"loop on a tail", loopOnTail()},
        {"loop on a triangle", loopOnTriangle},
        {"two tubes between two junctions", lens},
        {"two triangles across a bridge", dumbbell()},
        {"lattice of 3 by 3", lattice(3, 3)},
        {"square with nothing stored", squareWithDiagonal(false)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<double> plain = plainCounts(row.level);
        const Solved memo = solveFigure(row.level);
        EXPECT_FALSE(memo.capped);
        EXPECT_EQ(startCounts(memo), plain);
        // A memo of one state fills at once: then the junction graph counts every start.
        const Solved graph = solveFigure(row.level, {64, 1});
        EXPECT_FALSE(graph.capped);
        EXPECT_EQ(startCounts(graph), plain);
    }
}

TEST(Solver, CountsExactlyAFigureBeyondTheMemosBudget) {
    // Both counts are exact: the memo's with room for every state, and the junction graph's
    // once a budget of a thousand states has run out.
    const LevelData l = lattice(4, 3);
    const Solved memo = solveFigure(l);
    const Solved graph = solveFigure(l, {64, 1'000});
    EXPECT_FALSE(memo.capped);
    EXPECT_FALSE(graph.capped);
    EXPECT_EQ(memo.solutionCount, 906'240);
    EXPECT_EQ(startCounts(graph), startCounts(memo));
    ASSERT_EQ(graph.solutions.size(), 64u);
    for (const Solution& sol : graph.solutions) EXPECT_TRUE(graph.admits(l, sol.steps));

    // 33 tubes: far beyond a thousand states, still exact (a memo with room for all its states,
    // too big for a test, finds the same).
    const Solved big = solveFigure(lattice(4, 4), {8, 1'000});
    EXPECT_FALSE(big.capped);
    EXPECT_EQ(big.solutionCount, 1'333'143'552);
    EXPECT_EQ(big.winningStarts(), 6);
}

// Where the lists are not the geometry's, a stroke is no walk through the junctions: past the
// memo's budget the count stays the lower bound it is, and says so.
TEST(Solver, StaysALowerBoundPastTheBudgetWhenTheListsAreNotTheGeometrys) {
    LevelData l = lattice(3, 3);
    std::swap(l.tubes[0].toStartFromOne[0], l.tubes[0].toStartFromOne[1]);
    const Solved exact = solveFigure(l);
    const Solved capped = solveFigure(l, {8, 20});
    EXPECT_FALSE(exact.capped);
    EXPECT_TRUE(capped.capped);
    EXPECT_GT(capped.solutionCount, 0);
    EXPECT_LT(capped.solutionCount, exact.solutionCount);
    EXPECT_NE(ratingRow("l", rateFigure(l, capped)).find(">"), std::string::npos);
}

TEST(Solver, StrokesThatBurnTheirBridgeAreNotSolutions) {
    LevelData l = triangleWithTail();
    Solved s = solveFigure(l);
    // A, B, C, A are tubes 0, 1, 2 round the triangle; tube 3 runs from A to the tail's end.
    EXPECT_TRUE(s.admits(l, {{3, false}, {0, true}, {1, true}, {2, true}}));
    EXPECT_FALSE(s.admits(l, {{3, true}, {0, true}, {1, true}, {2, true}}));  // tail first from A
    EXPECT_FALSE(s.admits(l, {{3, false}, {0, false}, {1, true}, {2, true}}));  // wrong way into 0
    EXPECT_FALSE(s.admits(l, {{3, false}, {0, true}, {1, true}}));  // stops short
}

TEST(Solver, TakesFiguresOfAnySize) {
    // A zigzag of 130 tubes: drawn end to end either way, from either end.
    std::vector<TubeData> tubes;
    for (int i = 0; i < 130; ++i)
        tubes.push_back(line({static_cast<float>(i) * 0.5f, static_cast<float>(i % 2), 0},
                             {static_cast<float>(i + 1) * 0.5f, static_cast<float>((i + 1) % 2), 0}));
    LevelData l = figure(std::move(tubes));
    Solved s = solveFigure(l);
    EXPECT_FALSE(s.capped);
    EXPECT_EQ(s.solutionCount, 2);
    ASSERT_FALSE(s.solutions.empty());
    EXPECT_TRUE(s.admits(l, s.solutions.front().steps));
    std::vector<StrokeStep> backward;
    for (int i = 129; i >= 0; --i) backward.push_back({i, false});
    EXPECT_TRUE(s.admits(l, backward));
    backward.pop_back();
    EXPECT_FALSE(s.admits(l, backward));
    EXPECT_GE(deadEndRate(l, 50), 0);
}

TEST(Solver, UnplannedStrokesFailAsOftenAsTheirStartsLose) {
    // On the triangle with a tail every losing start is lost whatever follows and every winning
    // one is won, so the dead-end share is the share of losing starts, 5 of 8.
    LevelData l = triangleWithTail();
    EXPECT_NEAR(deadEndRate(l), 5.0 / 8, 0.03);
    EXPECT_EQ(deadEndRate(l), deadEndRate(l));  // seeded
    EXPECT_EQ(deadEndRate(squareWithDiagonal()), deadEndRate(squareWithDiagonal()));
    LevelData triangle = figure({line({-1, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {0, 1.5f, 0}), line({0, 1.5f, 0}, {-1, 0, 0})});
    EXPECT_EQ(deadEndRate(triangle), 0);
}

TEST(Solver, HintIsASolutionFromAnOddJunctionAndForwardOnlyWhenAsked) {
    LevelData l = squareWithDiagonal();
    Solved s = solveFigure(l);
    std::optional<std::vector<StrokeStep>> hint = hintStroke(l, s);
    ASSERT_TRUE(hint.has_value());
    EXPECT_TRUE(s.admits(l, *hint));
    StrokeStep first = hint->front();
    Vec3 at = endPosition(l.tubes[static_cast<std::size_t>(first.tube)], first.forward ? 0 : 1);
    EXPECT_TRUE(at == (Vec3{-1, -1, 0}) || at == (Vec3{1, 1, 0}));

    // Tubes 0..2 run A->B->C->D; tube 3 runs D->A and the diagonal A->C: forward only works.
    std::optional<std::vector<StrokeStep>> forward = hintStroke(l, s, true);
    ASSERT_TRUE(forward.has_value());
    for (StrokeStep step : *forward) EXPECT_TRUE(step.forward);
    // Turn A->B round: B then starts two tubes and ends none, so no stroke draws all forward.
    std::swap(l.tubes[0].points[0], l.tubes[0].points[1]);
    assignNeighbours(l);
    EXPECT_FALSE(hintStroke(l, solveFigure(l), true).has_value());

    // Strokes may begin on the loop, but the hint begins at the tail's free end, off the seam.
    LevelData looped = loopOnTail();
    std::optional<std::vector<StrokeStep>> offSeam = hintStroke(looped, solveFigure(looped));
    ASSERT_TRUE(offSeam.has_value());
    EXPECT_EQ(offSeam->front().tube, 1);
}

TEST(Solver, CheckNamesAFigureTheRulesCannotFinishAndAHintThatIsNoSolution) {
    LevelData l = squareWithDiagonal();
    std::string why;
    ASSERT_TRUE(writeHint(l, &why)) << why;
    for (const FigureProblem& p : authorCheck(l)) ADD_FAILURE() << p.field << ": " << p.what;

    LevelData stale = l;
    stale.tubes[0].toStartFromOne.clear();  // the game could never leave tube 0 forward
    stale.tubes[1].toStartFromZero.clear();
    bool noSolutionNamed = false;
    for (const FigureProblem& p : authorCheck(stale)) noSolutionNamed = noSolutionNamed || p.what.find("rules allow") != std::string::npos;
    EXPECT_TRUE(noSolutionNamed);
}

TEST(Rating, GrowsWithWhatAPlayerMustPlan) {
    LevelData triangle = figure({line({-1, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {0, 1.5f, 0}), line({0, 1.5f, 0}, {-1, 0, 0})});
    Rating t = rateFigure(triangle), tail = rateFigure(triangleWithTail()), square = rateFigure(squareWithDiagonal());
    EXPECT_EQ(t.tubes, 3);
    EXPECT_EQ(t.branchJunctions, 0);
    EXPECT_EQ(t.winningStarts, 1);
    EXPECT_EQ(tail.branchJunctions, 1);
    EXPECT_EQ(tail.oddJunctions, 2);
    EXPECT_DOUBLE_EQ(tail.winningStarts, 3.0 / 8);
    EXPECT_DOUBLE_EQ(tail.startJunctions, 2.0 / 4);
    EXPECT_EQ(square.solutions, 12);
    EXPECT_LT(t.score, tail.score);
    EXPECT_LT(t.score, square.score);

    // Two triangles joined by a bridge, with a tail: from the tail's end, crossing the bridge
    // before the near triangle leaves that triangle behind, a trap; a ring of eight is longer but
    // has none.
    std::vector<TubeData> around;
    for (int i = 0; i < 8; ++i) {
        const float a = 0.785398f * static_cast<float>(i), b = 0.785398f * static_cast<float>(i + 1);
        around.push_back(line({2 * std::cos(a), 2 * std::sin(a), 0}, {2 * std::cos(b), 2 * std::sin(b), 0}));
    }
    LevelData ring = figure(around);
    Rating d = rateFigure(dumbbell()), o = rateFigure(ring);
    EXPECT_GT(d.trapped, 0.2);
    EXPECT_EQ(o.trapped, 0);
    EXPECT_EQ(o.winningStarts, 1);
    EXPECT_GT(o.tubes, square.tubes);
    EXPECT_LT(o.score, square.score);  // size counts for less than where a stroke can begin
    EXPECT_GT(d.score, o.score);
}

}  // namespace
}  // namespace qs::author
