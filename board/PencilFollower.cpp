#include "board/PencilFollower.h"

#include "board/LevelScript.h"
#include "flow/LevelManager.h"

namespace qs {

void PencilFollower::start() { startingPos = &object(); }

void PencilFollower::update() {
    LevelManager* lm = LevelManager::instance.get();
    if (!lm || !lm->currentlevelscript || !lm->currentlevelscript->projector) return;
    object().setPosition(lm->currentlevelscript->projector->position());
}

}  // namespace qs
