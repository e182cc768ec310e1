/*
 * Keeps the background shop's selection and unlocks, leaving the list work to the shared shop
 * steps and the saved state to the prefs. A tapped button calls ApplySkinToRef and then
 * BtnClicked, which records it in CurrentBtn; AdBtn later unlocks that button and taps it again.
 */
#include "cosmetics/bgManager.h"

#include "cosmetics/BGButtonHandler.h"
#include "cosmetics/ShopManagerSteps.h"
#include "flow/PrefKeys.h"
#include "services/firebasecall.h"

namespace qs {

int bgManager::bgSkin(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::BgSkin, PrefKeys::SelectionDefault);
}

void bgManager::setBgSkin(Prefs& prefs, int value) { prefs.setInt(PrefKeys::BgSkin, value); }

BGButtonHandler* bgManager::button(int index, const char* what) {
    return shop::buttonAt(Buttons, index, engine(), "bgManager", what, "background");
}

void bgManager::onEnable() { activeRender(bgSkin(engine().prefs())); }

// firstRun does nothing once its key is non-zero, so the unlock of item 0 and the initial mark are
// not repeated on later runs.
void bgManager::start() {
    Prefs& prefs = engine().prefs();
    shop::firstRun(prefs, PrefKeys::FirstTimeBg, PrefKeys::FirstTimeDefault, bgSkin(prefs),
                   [this](int i) { return button(i, "start"); });
    // Remote configuration may turn the first background's icon black.
    if (firebasecall::Black_Bg1 && !SkinImages.empty()) SkinImages[0] = BlckImg;
}

const std::string* bgManager::GetSkinSprite(int index) {
    return shop::iconAt(SkinImages, index, engine(), "bgManager", "background");
}

void bgManager::ApplySkinToRef(int index, bool IsOnAd) {
    if (index == -1) return;
    activeRender(index);
    // A tap passes the button's unlock status as IsOnAd, so trying a locked background leaves the
    // stored selection unchanged.
    if (IsOnAd) setBgSkin(engine().prefs(), index);
}

// No preview in the panel: the button shows the background on the level itself.
void bgManager::activeRender(int index) { engine().log(std::to_string(index) + "adasdasd"); }

void bgManager::BtnClicked(BGButtonHandler* handler) { shop::noteTapped(CurrentBtn, handler, Buttons); }

void bgManager::AdBtn() { shop::unlockTapped(CurrentBtn, engine(), "bgManager.AdBtn: no background tapped yet"); }

void bgManager::closeBtns() { shop::hideAll(watchvideoButtons); }

// Selected(false) hides the unlocked look as well as the mark; StatusChecker shows it again.
void bgManager::offAllselection() { shop::deselectAll(Buttons); }

void bgManager::ifrewardskiped(int index) {
    if (BGButtonHandler* b = button(index, "ifrewardskiped")) b->setClaimstatus(true);
}

void bgManager::CarBuyBtn(int index) {
    if (index == 0) setBgSkin(engine().prefs(), 0);
}

void bgManager::BtnActivation(bool) {}

void bgManager::UnlockSpider() { shop::unlock(button(4, "UnlockSpider")); }

void bgManager::UnlockBatman() { shop::unlock(button(9, "UnlockBatman")); }

// A missing button among 1 to 9 ends the call before anything is drawn.
void bgManager::randomUnlocked() {
    shop::unlockRandom(Buttons, engine(), [this](int i) { return button(i, "randomUnlocked"); });
}

}  // namespace qs
