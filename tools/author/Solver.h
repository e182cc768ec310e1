#pragma once
// The level solver: plays a figure by the board's own rules and finds every way to finish it.
//
// The rules, as the stroke and drawing controllers apply them to the stored lists:
// - the first tube is the one touched, drawn forward when the finger lands in its first half and
//   backward otherwise, so every tube can start a stroke in either direction (sliding to another
//   tube at the starting junction while the first is at most half drawn starts that tube from
//   the same junction, which is the same stroke as touching it there);
// - a tube is left by end 1 when drawn forward and by end 0 when drawn backward; the exit list of
//   that end names the tubes the stroke may enter next, and the first entry naming a tube gives
//   its direction (a tube with both ends at the junction is always entered the first way);
// - completing a tube whose exit list holds no undrawn tube fails the stroke at once, unless the
//   figure is complete: that is a dead end;
// - while the tube just entered is at most half drawn the player may change it for another
//   undrawn tube of the same exit list, which adds choices but no new strokes.
// A solution is a stroke that draws every tube once; solutions are sequences of steps, so a
// stroke and its reverse count twice.
//
// The count memoises the search on (drawn set, place) in a flat table. Where that table's budget
// runs out and the stored lists are the geometry's, so that a stroke under these rules is exactly
// a walk through the junctions, each start is counted exactly from the junction graph instead
// (tools/author/TrailCount); only past that too is the count a lower bound.
#include <cstdint>
#include <vector>

#include "content/FigureCheck.h"
#include "content/LevelData.h"

namespace qs::author {

struct SolverLimits {
    std::size_t keep = 64;               // solutions listed in full, in search order
    std::size_t stateBudget = 500'000;  // distinct live search states the memo holds (16 bytes each)
    // The command line's limits: a memo of about 100 MB. A figure that fills it and whose lists
    // are the geometry's is then counted exactly from its junction graph; tests and generators
    // keep the default.
    static SolverLimits thorough() { return {64, 2'000'000}; }
};

// One way to begin: touch `first.tube` near its end 0 (forward) or its end 1 (backward).
struct StartPoint {
    StrokeStep first;
    int junction = -1;       // index into findJunctions(level) of the end the stroke begins at
    double solutions = 0;    // strokes beginning so that finish the figure (a lower bound when capped)
};

struct Solution {
    std::vector<StrokeStep> steps;
};

struct Solved {
    std::vector<Solution> solutions;  // the first `keep` found
    double solutionCount = 0;         // every solution; a lower bound when `capped`
    bool capped = false;              // the count ran out of budget (the state budget, then the junction graph's)
    std::vector<StartPoint> starts;   // every tube in both directions: tube 0 forward, backward, 1 ...

    int winningStarts() const;
    // Junctions (indices into findJunctions) where some winning stroke begins, ascending.
    std::vector<int> startJunctions() const;
    // Whether `stroke` is a solution: replayed under the same rules, it draws every tube.
    bool admits(const LevelData& level, const std::vector<StrokeStep>& stroke) const;
};

Solved solveFigure(const LevelData& level, const SolverLimits& limits = {});

// A stroke that follows the rules without planning: a random start, then at every junction a
// random undrawn continuation. The share of `tries` such strokes that end in a dead end (seeded,
// so the same figure always gives the same share).
double deadEndRate(const LevelData& level, int tries = 4000, std::uint64_t seed = 0x51ed5eedULL);
// The same from the given start points only (a player who has found where to begin).
double deadEndRate(const LevelData& level, const std::vector<StrokeStep>& starts, int tries = 4000,
                   std::uint64_t seed = 0x51ed5eedULL);

// The hint the tool writes: the first solution found from a junction of odd degree (or from
// tube 0 when there is none), forward only where `forwardOnly` (the tutorial reveals forward).
std::optional<std::vector<StrokeStep>> hintStroke(const LevelData& level, const Solved& solved, bool forwardOnly = false);

}  // namespace qs::author
