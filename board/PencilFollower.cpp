/*
 * Each update copies one projector's position onto this object: the assigned source while it is
 * not destroyed, otherwise the current figure's projector; with neither, the object stays put.
 */
#include "board/PencilFollower.h"

#include "board/LevelScript.h"
#include "flow/LevelManager.h"

namespace qs {

void PencilFollower::start() { startingPos = &object(); }

void PencilFollower::update() {
    if (source && !source->destroyed()) {
        object().setPosition(source->object().position());
        return;
    }
    LevelManager* lm = LevelManager::instance.get();
    if (!lm || !lm->currentlevelscript || !lm->currentlevelscript->projector) return;
    object().setPosition(lm->currentlevelscript->projector->position());
}

}  // namespace qs
