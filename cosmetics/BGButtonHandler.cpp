#include "cosmetics/BGButtonHandler.h"

#include "cosmetics/ShopButtonSteps.h"
#include "cosmetics/bgManager.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "platform/prefs.h"

namespace qs {

namespace {
// The level screen shows imgsforBG[index] with its artwork and text colour; an index with no
// picture is skipped with a log line.
void showOnLevel(LevelManager& lm, int index, Engine& engine) {
    if (!lm.bgImage)
        engine.log("BGButtonHandler: the level screen has no background image");
    else if (!shop::inRange(lm.imgsforBG, index))
        engine.log("BGButtonHandler: no background picture " + std::to_string(index));
    else
        lm.showBackground(index);
}
}  // namespace

bool BGButtonHandler::SkinStatus() const { return shop::flagSet(engine(), PrefKeys::BgSkinUnlocked(Index)); }

void BGButtonHandler::setSkinStatus(bool) { shop::setFlag(engine(), PrefKeys::BgSkinUnlocked(Index)); }

bool BGButtonHandler::claimstatus() const { return shop::flagSet(engine(), PrefKeys::ClaimStatus(Index)); }

void BGButtonHandler::setClaimstatus(bool) { shop::setFlag(engine(), PrefKeys::ClaimStatus(Index)); }

void BGButtonHandler::awake() { Index = shop::siblingIndex(object()); }

void BGButtonHandler::onEnable() { shop::showFace(*this); }

void BGButtonHandler::StatusChecker() { shop::showStatus(*this, bgManager::bgSkin(engine().prefs())); }

void BGButtonHandler::Selected(bool value) { shop::markSelected(*this, value); }

// Locked or not, the tapped background shows on the level at once; selecting an unlocked one
// re-applies the level's background.
void BGButtonHandler::OnnewClick() {
    LevelManager* lm = nullptr;
    shop::tap(
        *this, "BGButtonHandler: background button ",
        [this, &lm] {
            lm = LevelManager::instance.get();
            if (lm)
                showOnLevel(*lm, Index, engine());
            else
                engine().log("BGButtonHandler: no level screen to show the background on");
        },
        [&lm] {
            if (lm) lm->changeBG();
        });
}

void BGButtonHandler::watchvideotoUnlock() { shop::watchVideoToUnlock(*this, "BGButtonHandler", kPlacement); }

void BGButtonHandler::OnADwatch() { shop::watchVideoToClaim(*this, "BGButtonHandler", kPlacement); }

void BGButtonHandler::claimbtnOn() { shop::show(claimbtn, true); }

void BGButtonHandler::unlockafterlevel() { shop::unlockAfterLevel(*this); }

}  // namespace qs
