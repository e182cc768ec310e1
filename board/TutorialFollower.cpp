/*
 * Enabling rewinds the follower and sets the flag that lets each update clip the tube at the
 * projector's percent; disabling rewinds again and clears the flag.
 */
#include "board/TutorialFollower.h"

namespace qs {

void TutorialFollower::onEnable() {
    if (splineFollower) {
        splineFollower->setPercent(0);
        splineFollower->rebuildImmediate();
    }
    isTutorialStart = true;
}

void TutorialFollower::onDisable() {
    if (splineFollower) splineFollower->setPercent(0);
    isTutorialStart = false;
}

void TutorialFollower::update() {
    if (!isTutorialStart || !tubeGenerator || !splineProjector) return;
    tubeGenerator->setClipTo(splineProjector->percent());
}

}  // namespace qs
