#pragma once
// Hint playback on a level figure's "hints" object: the solution tubes grow one after another in
// their drawing direction, and the sequence repeats while the object is active.
//   enable: hide every step's tube; 0.5 s later `slight` starts the stepping routine;
//   step k starts 0.5 + k seconds after enabling and grows its tube over 1 s; after the last
//   step every tube is hidden, and one interval later the sequence starts again.
#include <vector>

#include "flow/hintPlayback.h"
#include "platform/objects.h"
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
    Tube* currentSpline = nullptr;      // the tube of the most recent step; reveals act on it
    float lerpValue = 0;                // last fraction of a forward reveal
    float lerpValuefromOne = 1;         // last start percent of a backward reveal

    void onEnable() override;
    void onDisable() override;
    // Starts the stepping routine.
    void slight();
    Routine DelayedForLoop();
    Routine LerpValue();   // forward reveal of currentSpline
    Routine LerpValue1();  // backward reveal of currentSpline

private:
    hintPlayback::Sequence sequence_;  // rounds ended and reveals started
    bool warnedMissing_ = false;
};

}  // namespace qs
