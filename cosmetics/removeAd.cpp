#include "cosmetics/removeAd.h"

#include "cosmetics/ButtonHandler.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"

namespace qs {

void removeAd::onEnable() {
    LevelManager* lm = LevelManager::instance.get();
    if (!btn || !lm) {
        engine().log("removeAd: gate without its button or level screen stays closed");
        return;
    }
    // LevelNum + 1 is the one-based level the player is on.
    if (levelno < lm->LevelNum() + 1) {
        object().setActive(false);
        btn->unlockafterlevel();
    }
}

}  // namespace qs
