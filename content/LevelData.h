#pragma once
// A level figure as plain data: what a level file holds once parsed and checked. The loader
// (LevelFile) fills it from JSON; the builder copies it into the scene as board objects.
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

struct LevelData {
    std::string file;   // where it came from, for messages
    std::string title;  // a designer's name for the figure
    std::vector<TubeData> tubes;
    std::vector<HintStepData> hint;
    // Tutorial figures: the hint plays forward with a hand that follows one guide path per step.
    bool tutorial = false;
    std::vector<std::vector<Vec3>> guides;
};

}  // namespace qs
