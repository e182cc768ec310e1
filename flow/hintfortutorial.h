#pragma once
// The tutorial's hint player: each step grows its tube forward over 1 s while a hand travels
// along that step's guide path. Step k starts 0.5 + k seconds after enabling; after the last
// step every tube is hidden, and one second later the sequence starts again.
#include <vector>

#include "flow/hintPlayback.h"
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

// One step: the tube. `comingFromOne` is kept for the record's shape; this player always
// reveals forward.
struct nextTubeRef12 {
    bool comingFromOne = false;
    Tube* tube = nullptr;
};

class hintfortutorial : public Behaviour {
public:
    // Speed of the hand along a guide path, world units per second.
    static constexpr float kHandSpeed = 4.5f;

    std::vector<nextTubeRef12> splines;  // the steps, in drawing order
    Tube* currentSpline = nullptr;       // the tube of the most recent step; reveals act on it
    std::vector<Tube*> splene;           // one guide path per step, indexed like splines
    SplineFollower* hand = nullptr;      // carries the hand picture along the guide paths
    float lerpValue = 0;
    float lerpValuefromOne = 1;  // kept for the record's shape; nothing here reveals backward

    void onEnable() override;
    void onDisable() override;
    // Sets the hand's speed and starts the stepping routine.
    void slight();
    Routine DelayedForLoop();
    Routine LerpValue();

private:
    hintPlayback::Sequence sequence_;
    bool warnedMissing_ = false;
};

}  // namespace qs
