#pragma once
// Whether a figure reads on the screen: every tube a band of its own that a finger can follow.
#include <vector>

#include "content/FigureCheck.h"
#include "content/LevelData.h"

namespace qs::author {

// Clear space wanted between the surfaces of two tubes (world units; 0.12 is about 23 device
// pixels at 1080 across).
inline constexpr float kClearGap = 0.12f;

// Places where the figure does not read, one problem each:
// - two tubes closer than their radii plus the clear gap anywhere but in the small disc round a
//   junction they share (tubes that leave a junction at too sharp an angle run together and fail);
// - a tube that passes over a junction it is not part of;
// - a tube that doubles back on itself (a spike that runs back over its own track) or comes back
//   beside itself further along;
// - a loop (a closed tube, or one whose two ends share a junction) whose hole is narrower than
//   the tube is wide.
std::vector<FigureProblem> readabilityProblems(const LevelData& level);

}  // namespace qs::author
