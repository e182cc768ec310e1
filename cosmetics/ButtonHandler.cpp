/*
 * Binds the shared shop button steps to the line-skin keys, placements and manager. Status lives
 * in the prefs under keys built from Index, so awake must set Index before a status is read or
 * stored.
 */
#include "cosmetics/ButtonHandler.h"

#include "cosmetics/ShopButtonSteps.h"
#include "cosmetics/skinManager.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "platform/prefs.h"

namespace qs {

bool ButtonHandler::SkinStatus() const { return shop::flagSet(engine(), PrefKeys::SkinUnlocked(Index)); }

void ButtonHandler::setSkinStatus(bool) { shop::setFlag(engine(), PrefKeys::SkinUnlocked(Index)); }

bool ButtonHandler::claimstatus() const { return shop::flagSet(engine(), PrefKeys::ClaimStatus(Index)); }

void ButtonHandler::setClaimstatus(bool) { shop::setFlag(engine(), PrefKeys::ClaimStatus(Index)); }

// The sibling position picks the prefs keys, so reordering the buttons under their parent would
// attach stored unlocks to different skins.
void ButtonHandler::awake() { Index = shop::siblingIndex(object()); }

void ButtonHandler::onEnable() { shop::showFace(*this); }

void ButtonHandler::StatusChecker() { shop::showStatus(*this, skinManager::characterSkin(engine().prefs())); }

void ButtonHandler::Selected(bool value) { shop::markSelected(*this, value); }

// Selecting an unlocked skin recolours the level's line.
void ButtonHandler::OnnewClick() {
    // The preview callback is empty because tap itself calls ApplySkinToRef. The second callback
    // runs only for an unlocked skin, and tap returns early without a Manager, so Manager is set
    // there.
    shop::tap(
        *this, "ButtonHandler: skin button ", [] {},
        [this] {
            Manager->BtnActivation(false);
            if (LevelManager* lm = LevelManager::instance.get())
                lm->changelineColor();
            else
                engine().log("ButtonHandler: no level screen to recolour");
        });
}

void ButtonHandler::watchvideotoUnlock() { shop::watchVideoToUnlock(*this, "ButtonHandler", kVideoPlacement); }

void ButtonHandler::OnADwatch() { shop::watchVideoToClaim(*this, "ButtonHandler", kClaimPlacement); }

void ButtonHandler::claimbtnOn() { shop::show(claimbtn, true); }

void ButtonHandler::unlockafterlevel() { shop::unlockAfterLevel(*this); }

}  // namespace qs
