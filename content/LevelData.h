#pragma once
// A level figure as plain data: what a level file holds once parsed and checked. The loader
// (LevelFile) fills it from JSON; the builder copies it into the scene as board objects.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/splines.h"

namespace qs {

// One stored neighbour of a tube end, as the authoring step wrote it.
struct NeighbourData {
    int tube = -1;               // index into LevelData::tubes
    bool comingFromOne = false;  // the neighbour's start (point 0) lies at the shared junction
};

// One step of the stored hint: the tube and the direction it is revealed in.
struct HintStepData {
    int tube = -1;
    bool comingFromOne = false;  // true: revealed from its end (percent 1) back to its start
};

struct TubeData {
    SplineKind kind = SplineKind::Linear;
    bool closed = false;
    std::vector<Vec3> points;  // world units, relative to the figure's root
    float radius = 0.2f;
    std::vector<NeighbourData> toStartFromZero;  // tubes meeting this one at end 0
    std::vector<NeighbourData> toStartFromOne;   // tubes meeting this one at end 1
};

// How the authoring tool made a figure, so the set can be made again: a drawn picture by name,
// or a generated figure by family, seed and target rating. Both empty for a figure drawn by hand.
struct MadeData {
    std::string picture;
    std::string family;
    std::uint64_t seed = 0;
    float target = 0;
    bool empty() const { return picture.empty() && family.empty(); }
};

struct LevelData {
    std::string file;   // where it came from, for messages
    std::string title;  // a designer's name for the figure
    std::string pack;   // the themed pack of ten the level list shows it under
    MadeData made;
    std::vector<TubeData> tubes;
    std::vector<HintStepData> hint;
    // Tutorial figures: the hint plays forward with a hand that follows one guide path per step.
    bool tutorial = false;
    std::vector<std::vector<Vec3>> guides;
};

}  // namespace qs
