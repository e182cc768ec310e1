#pragma once
// Analysis of a level figure as plain data, with no scene: the neighbour lists its geometry gives,
// its junctions, whether it can be drawn in one stroke, a stroke that draws it under the game's
// junction rules, and whether a stored hint is such a stroke.
//
// End nodes are numbered the way the figure's node list holds them: node 2*t is tube t's end 0
// (its first point), node 2*t + 1 its end 1 (its last point, or its first again when the tube is
// closed). Neighbour lists are in that order, since the game scans them from the front.
#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace qs {

// Two tube ends closer than this (strictly) are one junction.
inline constexpr float kJoinDistance = 0.1f;
// Ends this close but not joined are almost certainly a slip in the geometry.
inline constexpr float kNearMissDistance = 0.3f;
// Where a figure may lie, tubes with their radius included: the portrait screen (10 units high,
// 5.625 wide) less the band of buttons at the top and the advert strip at the bottom.
inline constexpr float kViewHalfWidth = 2.6f;
inline constexpr float kViewBottom = -3.9f;
inline constexpr float kViewTop = 2.95f;
// Shorter tubes are hard to see and to touch (48 device pixels at 1080 across).
inline constexpr float kMinTubeLength = 0.25f;

struct TubeEnd {
    int tube = -1;
    int end = 0;  // 0: at percent 0, 1: at percent 1
    friend bool operator==(TubeEnd a, TubeEnd b) { return a.tube == b.tube && a.end == b.end; }
};

// Position of a tube's end node, relative to the figure root.
Vec3 endPosition(const TubeData& tube, int end);

struct TubeNeighbours {
    std::vector<NeighbourData> toStartFromZero;
    std::vector<NeighbourData> toStartFromOne;
};

// The lists the authoring step builds: for each end of each tube, every other end node within
// kJoinDistance, in node order, excluding only that end's own node. A tube whose ends coincide
// therefore lists itself, reached through its opposite end. `comingFromOne` is true when the
// neighbour's end 0 is the one at the junction.
std::vector<TubeNeighbours> computeNeighbours(const LevelData& level);
// Clears and rebuilds every tube's stored lists from its geometry.
void assignNeighbours(LevelData& level);

// A cluster of tube ends linked by distances under kJoinDistance.
struct Junction {
    Vec3 position;               // of its first end
    std::vector<TubeEnd> ends;   // in node order; a closed tube adds both its ends
    int degree() const { return static_cast<int>(ends.size()); }
};

// Every junction of the figure, a lone dead end included, in order of their first node.
std::vector<Junction> findJunctions(const LevelData& level);
int oddJunctionCount(const std::vector<Junction>& junctions);
// True when every tube can be reached from tube 0 through shared junctions.
bool isConnected(const LevelData& level);

// One tube of a stroke and the way it is drawn: forward runs from percent 0 to 1.
struct StrokeStep {
    int tube = -1;
    bool forward = true;
    friend bool operator==(StrokeStep a, StrokeStep b) { return a.tube == b.tube && a.forward == b.forward; }
};

struct StrokeProblem {
    int step = -1;  // index of the offending step; the stroke's length when tubes are missing
    std::string what;
};

// Plays a stroke against the stored lists as the player would meet them: the first tube may be
// drawn either way (it follows the half the finger lands in); each later tube must be an undrawn
// tube whose first entry in the exit list of the tube before it names it, and it is drawn in
// the direction that entry gives. Returns the first problem, or nothing for a stroke that draws
// every tube exactly once.
std::optional<StrokeProblem> replayStroke(const LevelData& level, const std::vector<StrokeStep>& stroke);

// Finds a stroke that draws the whole figure under the stored lists, or nothing when there is
// none (or the search gave up after `budget` tries). Deterministic: the same figure gives the
// same stroke. Starts at a junction of odd degree when the figure has one.
std::optional<std::vector<StrokeStep>> findStroke(const LevelData& level, long budget = 2'000'000);

// Hint steps reveal a backward tube from its end, so their `comingFromOne` is "not forward".
std::vector<HintStepData> hintFromStroke(const std::vector<StrokeStep>& stroke);
std::vector<StrokeStep> strokeFromHint(const std::vector<HintStepData>& hint);

struct FigureProblem {
    std::string field;  // e.g. "tubes[2].toStartFromOne", "hint[3]", "tubes" for the whole figure
    std::string what;
};

// Everything the authoring check demands of a shipped level: stored lists equal to the
// geometry's, junction ends exactly coincident and no near misses, every tube (its radius
// included) inside the view and at least kMinTubeLength long, a connected figure with zero or two junctions of odd degree, a stroke that draws it, and a hint
// that is a valid stroke (forward only on a tutorial figure, whose player reveals forward).
std::vector<FigureProblem> checkFigure(const LevelData& level);

// Points along a tube's curve, relative to the figure root, no further apart than `step` world
// units (both ends included), for layout checks and drawings of the figure.
std::vector<Vec3> sampleTube(const TubeData& tube, float step = 0.02f);
// Only the comparison of the stored lists with `expected`, per tube and end; `source` names
// where `expected` came from in the messages ("stored [] but the geometry gives [...]").
std::vector<FigureProblem> compareNeighbours(const LevelData& level, const std::vector<TubeNeighbours>& expected,
                                             const std::string& source = "the geometry");

// "[1 from one, 3 from zero]"-style text of a list, for messages.
std::string describeNeighbours(const std::vector<NeighbourData>& list);

}  // namespace qs
