#pragma once
// The steps both kinds of shop button take. A button type B has the shop button fields
// (Manager, Index, Icon, the markers, watchvideoBtn, claimbtn) and operations; each button passes
// its own names, placements and the parts of a tap that differ.
#include <string>

#include "ads/RewardedAdsController.h"
#include "cosmetics/ShopSupport.h"
#include "flow/PrefKeys.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace qs::shop {

// Item flags are set exactly when the store holds 10; setting always stores 10.
inline bool flagSet(Engine& engine, const std::string& key) {
    return PrefKeys::isStatusSet(engine.prefs().getInt(key, PrefKeys::StatusDefault));
}

inline void setFlag(Engine& engine, const std::string& key) { engine.prefs().setInt(key, PrefKeys::StatusSet); }

template <class B>
void showFace(B& b) {
    if (b.Icon && b.Manager)
        if (const std::string* sprite = b.Manager->GetSkinSprite(b.Index)) b.Icon->sprite = *sprite;
    b.StatusChecker();
    if (b.BallNameText) b.BallNameText->text = b.BallName;
}

// An unlocked item shows its unlocked look, with the selected mark when it is the stored selection.
template <class B>
void showStatus(B& b, int storedSelection) {
    if (!b.SkinStatus()) return;
    show(b.SelectedText, storedSelection == b.Index);
    show(b.UnlockedParent, true);
    show(b.AdIcon, false);
}

template <class B>
void markSelected(B& b, bool value) {
    show(b.SelectedText, value);
    show(b.UnlockedParent, value);
}

// A tap: preview, hide the action buttons, then `shown()`; an unlocked item is selected and
// `selected()` runs, a locked one offers its action.
template <class B, class Shown, class Selected>
void tap(B& b, const char* noShopLine, Shown shown, Selected selected) {
    Engine& engine = b.engine();
    engine.log("Tapping");
    if (!b.Manager) {
        engine.log(noShopLine + std::to_string(b.Index) + " has no shop");
        return;
    }
    b.Manager->ApplySkinToRef(b.Index, b.SkinStatus());
    for (SceneObject* o : b.Manager->watchvideoButtons) show(o, false);
    shown();
    bool unlocked = b.SkinStatus();
    b.Manager->BtnClicked(&b);
    if (unlocked) {
        b.Selected(true);
        selected();
    } else {
        // A locked item offers its one action: a video to unlock it, or one to claim it.
        show(b.watchvideoBtn, true);
        show(b.claimbtn, true);
    }
}

// The facade keeps the callback after the shop is gone; it holds the button weakly.
template <class B>
void watchVideoToUnlock(B& b, const char* owner, const char* placement) {
    RewardedAdsController* ads = RewardedAdsController::Instance.get();
    if (!ads) {
        b.engine().log(std::string(owner) + ": no rewarded adverts");
        return;
    }
    ads->ShowRewardedAd(
        b,
        [](B& btn, bool granted) {
            if (!granted) return;
            btn.setSkinStatus(true);
            btn.StatusChecker();
            btn.OnnewClick();
            show(btn.watchvideoBtn, false);
        },
        placement);
}

// The claim path unlocks whether or not the advert paid out.
template <class B>
void watchVideoToClaim(B& b, const char* owner, const char* placement) {
    RewardedAdsController* ads = RewardedAdsController::Instance.get();
    if (!ads) {
        b.engine().log(std::string(owner) + ": no rewarded adverts");
        return;
    }
    ads->ShowRewardedAd(
        b,
        [](B& btn, bool) {
            btn.setSkinStatus(true);
            btn.setClaimstatus(true);
            show(btn.claimbtn, false);
            btn.StatusChecker();
            show(btn.claimbtn, false);
            btn.OnnewClick();
        },
        placement);
}

template <class B>
void unlockAfterLevel(B& b) {
    b.setSkinStatus(true);
    b.StatusChecker();
    show(b.watchvideoBtn, false);
}

}  // namespace qs::shop
