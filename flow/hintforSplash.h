#pragma once
// The splash scene's hint player: the level hint's sequence at half its timings. Step k starts
// 0.5 + 0.5 k seconds after enabling and grows its tube over 0.5 s; after the last step every
// tube is hidden, and half a second later the sequence starts again.
#include <vector>

#include "flow/hintPlayback.h"
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

// One step: the tube, and whether it grows from its end (percent 1) back to its start.
struct nextTubeRef2 {
    bool comingFromOne = false;
    Tube* tube = nullptr;
};

class hintforSplash : public Behaviour {
public:
    std::vector<nextTubeRef2> splines;  // the figure's steps, in drawing order
    Tube* currentSpline = nullptr;      // the tube of the most recent step; reveals act on it
    float lerpValue = 0;
    float lerpValuefromOne = 1;

    void onEnable() override;
    void onDisable() override;
    void slight();
    Routine DelayedForLoop();
    Routine LerpValue();
    Routine LerpValue1();

private:
    hintPlayback::Sequence sequence_;
    bool warnedMissing_ = false;
};

}  // namespace qs
