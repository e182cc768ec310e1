/*
 * Drives the line-skin panel: the chosen skin lives in the preference store, and activeRender
 * draws a given index on the preview line and particle samples. Opening the panel draws the stored
 * skin, while ApplySkinToRef draws another and stores it only on request. A tap is noted by
 * BtnClicked, and AdBtn then acts on that noted button, so the tap has to come first.
 */
#include "cosmetics/skinManager.h"

#include "cosmetics/ButtonHandler.h"
#include "cosmetics/ShopManagerSteps.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "platform/objects.h"

namespace qs {

int skinManager::characterSkin(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::SelectedSkin, PrefKeys::SelectionDefault);
}

void skinManager::setCharacterSkin(Prefs& prefs, int value) { prefs.setInt(PrefKeys::SelectedSkin, value); }

ButtonHandler* skinManager::button(int index, const char* what) {
    return shop::buttonAt(Buttons, index, engine(), "skinManager", what, "skin");
}

// Redrawn from the store on each enable, so a skin that was previewed but not stored does not
// survive reopening the panel.
void skinManager::onEnable() { activeRender(characterSkin(engine().prefs())); }

void skinManager::start() {
    Prefs& prefs = engine().prefs();
    shop::firstRun(prefs, PrefKeys::FirstTime, PrefKeys::FirstTimeDefault, characterSkin(prefs),
                   [this](int i) { return button(i, "start"); });
}

const std::string* skinManager::GetSkinSprite(int index) {
    return shop::iconAt(SkinImages, index, engine(), "skinManager", "skin");
}

// An index of -1 leaves both preview and store alone. With index 3, false previews skin 3 and
// keeps the stored choice, while true also stores 3.
void skinManager::ApplySkinToRef(int index, bool IsOnAd) {
    if (index == -1) return;
    activeRender(index);
    if (IsOnAd) setCharacterSkin(engine().prefs(), index);
}

// The preview: the line takes the skin's material and only the skin's particle sample shows.
void skinManager::activeRender(int index) {
    engine().log(std::to_string(index) + "adasdasd");
    if (renders) {
        // The materials belong to the level screen, so without it the line keeps its current
        // material.
        LevelManager* lm = LevelManager::instance.get();
        if (!lm) {
            engine().log("skinManager.activeRender: no level screen, preview line unchanged");
        } else if (shop::inRange(lm->lineColors, index)) {
            renders->setMaterial(lm->lineColors[static_cast<std::size_t>(index)]);
        } else {
            engine().log("skinManager.activeRender: no line material for skin " + std::to_string(index));
        }
    }
    // All samples go off first, so an index without a sample leaves none showing.
    for (SceneObject* p : particles) shop::show(p, false);
    if (shop::inRange(particles, index))
        shop::show(particles[static_cast<std::size_t>(index)], true);
    else
        engine().log("skinManager.activeRender: no particle sample for skin " + std::to_string(index));
}

void skinManager::BtnClicked(ButtonHandler* handler) { shop::noteTapped(CurrentBtn, handler, Buttons); }

void skinManager::AdBtn() { shop::unlockTapped(CurrentBtn, engine(), "skinManager.AdBtn: no skin tapped yet"); }

void skinManager::closeBtns() { shop::hideAll(watchvideoButtons); }

void skinManager::offAllselection() { shop::deselectAll(Buttons); }

void skinManager::ifrewardskiped(int index) {
    if (ButtonHandler* b = button(index, "ifrewardskiped")) b->setClaimstatus(true);
}

// Index 0 stores skin 0 without redrawing the preview; other indices do nothing.
void skinManager::CarBuyBtn(int index) {
    if (index == 0) setCharacterSkin(engine().prefs(), 0);
}

void skinManager::BtnActivation(bool) {}

// Buttons are found by position, so reordering the list changes which one gets unlocked.
void skinManager::UnlockSpider() { shop::unlock(button(4, "UnlockSpider")); }

void skinManager::UnlockBatman() { shop::unlock(button(9, "UnlockBatman")); }

void skinManager::randomUnlocked() {
    shop::unlockRandom(Buttons, engine(), [this](int i) { return button(i, "randomUnlocked"); });
}

}  // namespace qs
