#pragma once
// How hard a figure is to draw, from what the solver finds.
#include <string>

#include "content/LevelData.h"
#include "tools/author/Solver.h"

namespace qs::author {

struct Rating {
    int tubes = 0;
    int branchJunctions = 0;  // junctions where three or more tube ends meet
    int oddJunctions = 0;
    double curvedShare = 0;   // share of the figure's length in curved tubes
    double winningStarts = 0; // share of the start points (each tube from either end) that can win
    double startJunctions = 0; // share of the junctions where a winning stroke can begin
    double solutions = 0;     // distinct solutions (a lower bound when capped)
    bool capped = false;
    double deadEnds = 0;      // share of unplanned strokes that run into a dead end
    double trapped = 0;       // the same for strokes from a winning start point
    int fourWay = 0;          // junctions where four or more tube ends meet
    double score = 0;         // the rating: 0 for the simplest figure, 10 and more for the traps of a big grid
};

Rating rateFigure(const LevelData& level, const Solved& solved);
Rating rateFigure(const LevelData& level);

// The table's header and one row, fixed-width columns.
std::string ratingHeader();
std::string ratingRow(const std::string& name, const Rating& r);

}  // namespace qs::author
