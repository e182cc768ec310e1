#include "cosmetics/bgManager.h"

#include "cosmetics/BGButtonHandler.h"
#include "cosmetics/ShopSupport.h"
#include "flow/PrefKeys.h"
#include "services/firebasecall.h"

namespace qs {

int bgManager::bgSkin(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::BgSkin, PrefKeys::SelectionDefault);
}

void bgManager::setBgSkin(Prefs& prefs, int value) { prefs.setInt(PrefKeys::BgSkin, value); }

BGButtonHandler* bgManager::button(int index, const char* what) {
    if (shop::inRange(Buttons, index) && Buttons[static_cast<std::size_t>(index)])
        return Buttons[static_cast<std::size_t>(index)];
    engine().log(std::string("bgManager.") + what + ": no background button " + std::to_string(index));
    return nullptr;
}

void bgManager::onEnable() { activeRender(bgSkin(engine().prefs())); }

void bgManager::start() {
    Prefs& prefs = engine().prefs();
    int selected = bgSkin(prefs);
    if (prefs.getInt(PrefKeys::FirstTimeBg, PrefKeys::FirstTimeDefault) == 0) {
        if (BGButtonHandler* first = button(0, "start")) first->setSkinStatus(true);
        if (BGButtonHandler* b = button(selected, "start")) b->Selected(true);
        prefs.setInt(PrefKeys::FirstTimeBg, 1);
    }
    if (firebasecall::Black_Bg1 && !SkinImages.empty()) SkinImages[0] = BlckImg;
}

const std::string* bgManager::GetSkinSprite(int index) {
    if (shop::inRange(SkinImages, index)) return &SkinImages[static_cast<std::size_t>(index)];
    engine().log("bgManager.GetSkinSprite: no icon for background " + std::to_string(index));
    return nullptr;
}

void bgManager::ApplySkinToRef(int index, bool IsOnAd) {
    if (index == -1) return;
    activeRender(index);
    if (IsOnAd) setBgSkin(engine().prefs(), index);
}

void bgManager::activeRender(int index) { engine().log(std::to_string(index) + "adasdasd"); }

void bgManager::BtnClicked(BGButtonHandler* handler) {
    CurrentBtn = handler;
    for (BGButtonHandler* b : Buttons) {
        if (!b) continue;
        b->StatusChecker();
        b->Selected(false);
    }
}

void bgManager::AdBtn() {
    if (!CurrentBtn) {
        engine().log("bgManager.AdBtn: no background tapped yet");
        return;
    }
    CurrentBtn->setSkinStatus(true);
    CurrentBtn->StatusChecker();
    CurrentBtn->OnnewClick();
}

void bgManager::closeBtns() {
    for (SceneObject* o : watchvideoButtons) shop::show(o, false);
}

void bgManager::offAllselection() {
    for (BGButtonHandler* b : Buttons)
        if (b) b->Selected(false);
}

void bgManager::ifrewardskiped(int index) {
    if (BGButtonHandler* b = button(index, "ifrewardskiped")) b->setClaimstatus(true);
}

void bgManager::CarBuyBtn(int index) {
    if (index == 0) setBgSkin(engine().prefs(), 0);
}

void bgManager::BtnActivation(bool) {}

void bgManager::UnlockSpider() {
    if (BGButtonHandler* b = button(4, "UnlockSpider")) {
        b->setSkinStatus(true);
        b->StatusChecker();
    }
}

void bgManager::UnlockBatman() {
    if (BGButtonHandler* b = button(9, "UnlockBatman")) {
        b->setSkinStatus(true);
        b->StatusChecker();
    }
}

void bgManager::randomUnlocked() {
    // The draw covers 1 to 9, so the "all unlocked" test covers exactly those: with skin 0
    // locked and 1 to 9 unlocked, testing 0 as well would draw for ever.
    for (int i = 1; i <= 9; ++i)
        if (!button(i, "randomUnlocked")) return;
    bool anyLocked = false;
    for (int i = 1; i <= 9; ++i) anyLocked = anyLocked || !Buttons[static_cast<std::size_t>(i)]->SkinStatus();
    if (!anyLocked) return;
    for (;;) {
        BGButtonHandler* b = Buttons[static_cast<std::size_t>(engine().random().range(1, 10))];
        if (b->SkinStatus()) continue;
        b->setSkinStatus(true);
        b->StatusChecker();
        b->OnnewClick();
        return;
    }
}

}  // namespace qs
