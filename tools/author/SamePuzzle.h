#pragma once
// Whether two levels are the same puzzle: the same junctions joined by the same tubes, whatever
// the drawing, the numbering of tubes and junctions or the direction of each tube.
#include <utility>
#include <vector>

#include "content/LevelData.h"

namespace qs::author {

bool samePuzzle(const LevelData& a, const LevelData& b);

// Every pair (i, j), i < j, of levels that are the same puzzle, in order.
std::vector<std::pair<std::size_t, std::size_t>> repeatedPuzzles(const std::vector<LevelData>& levels);

}  // namespace qs::author
