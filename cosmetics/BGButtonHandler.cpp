#include "cosmetics/BGButtonHandler.h"

#include "ads/RewardedAdsController.h"
#include "cosmetics/ShopSupport.h"
#include "cosmetics/bgManager.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "platform/prefs.h"

namespace qs {

namespace {
// The level screen's background image takes imgsforBG[index]; an index with no picture is
// skipped with a log line.
void showOnLevel(LevelManager& lm, int index, Engine& engine) {
    if (!lm.bgImage)
        engine.log("BGButtonHandler: the level screen has no background image");
    else if (!shop::inRange(lm.imgsforBG, index))
        engine.log("BGButtonHandler: no background picture " + std::to_string(index));
    else
        lm.bgImage->sprite = lm.imgsforBG[static_cast<std::size_t>(index)];
}
}  // namespace

bool BGButtonHandler::SkinStatus() const {
    return PrefKeys::isStatusSet(engine().prefs().getInt(PrefKeys::BgSkinUnlocked(Index), PrefKeys::StatusDefault));
}

void BGButtonHandler::setSkinStatus(bool) { engine().prefs().setInt(PrefKeys::BgSkinUnlocked(Index), PrefKeys::StatusSet); }

bool BGButtonHandler::claimstatus() const {
    return PrefKeys::isStatusSet(engine().prefs().getInt(PrefKeys::ClaimStatus(Index), PrefKeys::StatusDefault));
}

void BGButtonHandler::setClaimstatus(bool) { engine().prefs().setInt(PrefKeys::ClaimStatus(Index), PrefKeys::StatusSet); }

void BGButtonHandler::awake() { Index = shop::siblingIndex(object()); }

void BGButtonHandler::onEnable() {
    if (Icon && Manager)
        if (const std::string* sprite = Manager->GetSkinSprite(Index)) Icon->sprite = *sprite;
    StatusChecker();
    if (BallNameText) BallNameText->text = BallName;
}

void BGButtonHandler::StatusChecker() {
    if (!SkinStatus()) return;
    shop::show(SelectedText, bgManager::bgSkin(engine().prefs()) == Index);
    shop::show(UnlockedParent, true);
    shop::show(AdIcon, false);
}

void BGButtonHandler::Selected(bool value) {
    shop::show(SelectedText, value);
    shop::show(UnlockedParent, value);
}

void BGButtonHandler::OnnewClick() {
    engine().log("Tapping");
    if (!Manager) {
        engine().log("BGButtonHandler: background button " + std::to_string(Index) + " has no shop");
        return;
    }
    Manager->ApplySkinToRef(Index, SkinStatus());
    for (SceneObject* o : Manager->watchvideoButtons) shop::show(o, false);
    LevelManager* lm = LevelManager::instance.get();
    // Locked or not, the tapped background shows on the level at once.
    if (lm)
        showOnLevel(*lm, Index, engine());
    else
        engine().log("BGButtonHandler: no level screen to show the background on");
    bool unlocked = SkinStatus();
    Manager->BtnClicked(this);
    if (unlocked) {
        Selected(true);
        if (lm) lm->changeBG();
    } else {
        shop::show(watchvideoBtn, true);
    }
}

void BGButtonHandler::watchvideotoUnlock() {
    RewardedAdsController* ads = RewardedAdsController::Instance.get();
    if (!ads) {
        engine().log("BGButtonHandler: no rewarded adverts");
        return;
    }
    // The facade keeps the callback after this shop is gone; it holds this button weakly.
    ads->ShowRewardedAd(
        *this,
        [](BGButtonHandler& b, bool granted) {
            if (!granted) return;
            b.setSkinStatus(true);
            b.StatusChecker();
            b.OnnewClick();
            shop::show(b.watchvideoBtn, false);
        },
        kPlacement);
}

void BGButtonHandler::OnADwatch() {
    RewardedAdsController* ads = RewardedAdsController::Instance.get();
    if (!ads) {
        engine().log("BGButtonHandler: no rewarded adverts");
        return;
    }
    ads->ShowRewardedAd(
        *this,
        [](BGButtonHandler& b, bool) {
            b.setSkinStatus(true);
            b.setClaimstatus(true);
            shop::show(b.claimbtn, false);
            b.StatusChecker();
            shop::show(b.claimbtn, false);
            b.OnnewClick();
        },
        kPlacement);
}

void BGButtonHandler::claimbtnOn() { shop::show(claimbtn, true); }

void BGButtonHandler::unlockafterlevel() {
    setSkinStatus(true);
    StatusChecker();
    shop::show(watchvideoBtn, false);
}

}  // namespace qs
