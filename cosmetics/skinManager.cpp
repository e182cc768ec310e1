#include "cosmetics/skinManager.h"

#include "cosmetics/ButtonHandler.h"
#include "cosmetics/ShopSupport.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"

namespace qs {

int skinManager::characterSkin(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::SelectedSkin, PrefKeys::SelectionDefault);
}

void skinManager::setCharacterSkin(Prefs& prefs, int value) { prefs.setInt(PrefKeys::SelectedSkin, value); }

ButtonHandler* skinManager::button(int index, const char* what) {
    if (shop::inRange(Buttons, index) && Buttons[static_cast<std::size_t>(index)])
        return Buttons[static_cast<std::size_t>(index)];
    engine().log(std::string("skinManager.") + what + ": no skin button " + std::to_string(index));
    return nullptr;
}

void skinManager::onEnable() { activeRender(characterSkin(engine().prefs())); }

void skinManager::start() {
    Prefs& prefs = engine().prefs();
    int selected = characterSkin(prefs);
    if (prefs.getInt(PrefKeys::FirstTime, PrefKeys::FirstTimeDefault) == 0) {
        if (ButtonHandler* first = button(0, "start")) first->setSkinStatus(true);
        if (ButtonHandler* b = button(selected, "start")) b->Selected(true);
        prefs.setInt(PrefKeys::FirstTime, 1);
    }
}

const std::string* skinManager::GetSkinSprite(int index) {
    if (shop::inRange(SkinImages, index)) return &SkinImages[static_cast<std::size_t>(index)];
    engine().log("skinManager.GetSkinSprite: no icon for skin " + std::to_string(index));
    return nullptr;
}

void skinManager::ApplySkinToRef(int index, bool IsOnAd) {
    if (index == -1) return;
    activeRender(index);
    if (IsOnAd) setCharacterSkin(engine().prefs(), index);
}

void skinManager::activeRender(int index) {
    engine().log(std::to_string(index) + "adasdasd");
    if (renders) {
        LevelManager* lm = LevelManager::instance.get();
        if (!lm) {
            engine().log("skinManager.activeRender: no level screen, preview line unchanged");
        } else if (shop::inRange(lm->lineColors, index)) {
            renders->setMaterial(lm->lineColors[static_cast<std::size_t>(index)]);
        } else {
            engine().log("skinManager.activeRender: no line material for skin " + std::to_string(index));
        }
    }
    for (SceneObject* p : particles) shop::show(p, false);
    if (shop::inRange(particles, index))
        shop::show(particles[static_cast<std::size_t>(index)], true);
    else
        engine().log("skinManager.activeRender: no particle sample for skin " + std::to_string(index));
}

void skinManager::BtnClicked(ButtonHandler* handler) {
    CurrentBtn = handler;
    for (ButtonHandler* b : Buttons) {
        if (!b) continue;
        b->StatusChecker();
        b->Selected(false);
    }
}

void skinManager::AdBtn() {
    if (!CurrentBtn) {
        engine().log("skinManager.AdBtn: no skin tapped yet");
        return;
    }
    CurrentBtn->setSkinStatus(true);
    CurrentBtn->StatusChecker();
    CurrentBtn->OnnewClick();
}

void skinManager::closeBtns() {
    for (SceneObject* o : watchvideoButtons) shop::show(o, false);
}

void skinManager::offAllselection() {
    for (ButtonHandler* b : Buttons)
        if (b) b->Selected(false);
}

void skinManager::ifrewardskiped(int index) {
    if (ButtonHandler* b = button(index, "ifrewardskiped")) b->setClaimstatus(true);
}

void skinManager::CarBuyBtn(int index) {
    if (index == 0) setCharacterSkin(engine().prefs(), 0);
}

void skinManager::BtnActivation(bool) {}

void skinManager::UnlockSpider() {
    if (ButtonHandler* b = button(4, "UnlockSpider")) {
        b->setSkinStatus(true);
        b->StatusChecker();
    }
}

void skinManager::UnlockBatman() {
    if (ButtonHandler* b = button(9, "UnlockBatman")) {
        b->setSkinStatus(true);
        b->StatusChecker();
    }
}

void skinManager::randomUnlocked() {
    // The draw covers 1 to 9, so the "all unlocked" test covers exactly those: with skin 0
    // locked and 1 to 9 unlocked, testing 0 as well would draw for ever.
    for (int i = 1; i <= 9; ++i)
        if (!button(i, "randomUnlocked")) return;
    bool anyLocked = false;
    for (int i = 1; i <= 9; ++i) anyLocked = anyLocked || !Buttons[static_cast<std::size_t>(i)]->SkinStatus();
    if (!anyLocked) return;
    for (;;) {
        ButtonHandler* b = Buttons[static_cast<std::size_t>(engine().random().range(1, 10))];
        if (b->SkinStatus()) continue;
        b->setSkinStatus(true);
        b->StatusChecker();
        b->OnnewClick();
        return;
    }
}

}  // namespace qs
