#pragma once
// Animates a tutorial tube: a spline follower travels along it and the tube is revealed up to
// the percent its projector reports.
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

class TutorialFollower : public Behaviour {
public:
    SplineProjector* splineProjector = nullptr;
    SplineFollower* splineFollower = nullptr;
    Tube* tubeGenerator = nullptr;
    bool isTutorialStart = false;
    int count = 0;  // not used

    void onEnable() override;   // starts the reveal from the tube's start
    void onDisable() override;  // stops it
    void update() override;
};

}  // namespace qs
