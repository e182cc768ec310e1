#pragma once
// What the tool's `check` demands of a level, and how it writes a hint.
#include <string>
#include <vector>

#include "content/FigureCheck.h"
#include "content/LevelData.h"
#include "tools/author/Solver.h"

namespace qs::author {

// The figure check, the game's own neighbour lists built in a headless scene, and the solver:
// a figure the rules give no solution is an error, and the stored hint must be a solution.
std::vector<FigureProblem> authorCheck(const LevelData& level, const SolverLimits& limits = {});

// Replaces the hint with a solution from the solver (forward only, with guides that follow
// each step's tube, on a tutorial figure). False with the reason when there is none.
bool writeHint(LevelData& level, std::string* why);

}  // namespace qs::author
