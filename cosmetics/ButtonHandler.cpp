#include "cosmetics/ButtonHandler.h"

#include "ads/RewardedAdsController.h"
#include "cosmetics/ShopSupport.h"
#include "cosmetics/skinManager.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "platform/prefs.h"

namespace qs {

bool ButtonHandler::SkinStatus() const {
    return PrefKeys::isStatusSet(engine().prefs().getInt(PrefKeys::SkinUnlocked(Index), PrefKeys::StatusDefault));
}

void ButtonHandler::setSkinStatus(bool) { engine().prefs().setInt(PrefKeys::SkinUnlocked(Index), PrefKeys::StatusSet); }

bool ButtonHandler::claimstatus() const {
    return PrefKeys::isStatusSet(engine().prefs().getInt(PrefKeys::ClaimStatus(Index), PrefKeys::StatusDefault));
}

void ButtonHandler::setClaimstatus(bool) { engine().prefs().setInt(PrefKeys::ClaimStatus(Index), PrefKeys::StatusSet); }

void ButtonHandler::awake() { Index = shop::siblingIndex(object()); }

void ButtonHandler::onEnable() {
    if (Icon && Manager)
        if (const std::string* sprite = Manager->GetSkinSprite(Index)) Icon->sprite = *sprite;
    StatusChecker();
    if (BallNameText) BallNameText->text = BallName;
}

void ButtonHandler::StatusChecker() {
    if (!SkinStatus()) return;
    shop::show(SelectedText, skinManager::characterSkin(engine().prefs()) == Index);
    shop::show(UnlockedParent, true);
    shop::show(AdIcon, false);
}

void ButtonHandler::Selected(bool value) {
    shop::show(SelectedText, value);
    shop::show(UnlockedParent, value);
}

void ButtonHandler::OnnewClick() {
    engine().log("Tapping");
    if (!Manager) {
        engine().log("ButtonHandler: skin button " + std::to_string(Index) + " has no shop");
        return;
    }
    Manager->ApplySkinToRef(Index, SkinStatus());
    for (SceneObject* o : Manager->watchvideoButtons) shop::show(o, false);
    bool unlocked = SkinStatus();
    Manager->BtnClicked(this);
    if (unlocked) {
        Selected(true);
        Manager->BtnActivation(false);
        if (LevelManager* lm = LevelManager::instance.get())
            lm->changelineColor();
        else
            engine().log("ButtonHandler: no level screen to recolour");
    } else {
        shop::show(watchvideoBtn, true);
    }
}

void ButtonHandler::watchvideotoUnlock() {
    RewardedAdsController* ads = RewardedAdsController::Instance.get();
    if (!ads) {
        engine().log("ButtonHandler: no rewarded adverts");
        return;
    }
    // The facade keeps the callback after this shop is gone; it holds this button weakly.
    ads->ShowRewardedAd(
        *this,
        [](ButtonHandler& b, bool granted) {
            if (!granted) return;
            b.setSkinStatus(true);
            b.StatusChecker();
            b.OnnewClick();
            shop::show(b.watchvideoBtn, false);
        },
        kVideoPlacement);
}

void ButtonHandler::OnADwatch() {
    RewardedAdsController* ads = RewardedAdsController::Instance.get();
    if (!ads) {
        engine().log("ButtonHandler: no rewarded adverts");
        return;
    }
    ads->ShowRewardedAd(
        *this,
        [](ButtonHandler& b, bool) {
            b.setSkinStatus(true);
            b.setClaimstatus(true);
            shop::show(b.claimbtn, false);
            b.StatusChecker();
            shop::show(b.claimbtn, false);
            b.OnnewClick();
        },
        kClaimPlacement);
}

void ButtonHandler::claimbtnOn() { shop::show(claimbtn, true); }

void ButtonHandler::unlockafterlevel() {
    setSkinStatus(true);
    StatusChecker();
    shop::show(watchvideoBtn, false);
}

}  // namespace qs
