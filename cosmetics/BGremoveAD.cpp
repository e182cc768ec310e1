/*
 * Opens a level gate when enabled, hiding its own object and unlocking the button behind it.
 */
#include "cosmetics/BGremoveAD.h"

#include "cosmetics/BGButtonHandler.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"

namespace qs {

void BGremoveAD::onEnable() {
    LevelManager* lm = LevelManager::instance.get();
    if (!btn || !lm) {
        engine().log("BGremoveAD: gate without its button or level screen stays closed");
        return;
    }
    // Equals levelno <= LevelNum(): gate 5 opens at 5.
    if (levelno < lm->LevelNum() + 1) {
        object().setActive(false);
        btn->unlockafterlevel();
    }
}

}  // namespace qs
