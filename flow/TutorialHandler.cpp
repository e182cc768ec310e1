/*
 * Adds the close listener on enable and removes it on disable, so repeated enabling does not stack
 * listeners on the button.
 */
#include "flow/TutorialHandler.h"

namespace qs {

void TutorialHandler::onEnable() {
    if (closeBtn) closeBtn->addListener(this, &TutorialHandler::CloseTutorial);
}

void TutorialHandler::onDisable() {
    if (closeBtn) closeBtn->removeListener(this, &TutorialHandler::CloseTutorial);
}

// Passing false changes nothing; this never hides the root.
void TutorialHandler::ShowTutorial(bool isToActivate) {
    if (isToActivate && tutorialParent) tutorialParent->setActive(true);
}

}  // namespace qs
