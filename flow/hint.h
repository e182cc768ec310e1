#pragma once
// Hint playback on a level figure's "hints" object: the solution tubes grow one after another in
// their drawing direction, and the sequence repeats while the object is active.
#include <vector>

#include "platform/engine.h"
#include "platform/splines.h"

namespace qs {

// One step of a hint: the tube, and whether it grows from its end (percent 1) back to its start.
struct nextTubeRef1 {
    bool comingFromOne = false;
    Tube* tube = nullptr;
};

class hint : public Behaviour {
public:
    std::vector<nextTubeRef1> splines;  // the solution, in drawing order
    Tube* currentSpline = nullptr;      // the tube of the most recent step
    float lerpValue = 0;
    float lerpValuefromOne = 1;

    void onEnable() override;
    void slight();
};

}  // namespace qs
