#pragma once
// One skin button of the line-skin shop: shows its skin's status, previews and selects on a tap,
// and unlocks by a rewarded advert (watch-video or claim) or by reaching a level.
#include <string>

#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {

class skinManager;

class ButtonHandler : public Behaviour {
public:
    skinManager* Manager = nullptr;
    Text* BallNameText = nullptr;
    std::string BallName;
    qs::Button* Button = nullptr;
    Image* Icon = nullptr;
    SceneObject* AdIcon = nullptr;          // locked marker, hidden once unlocked
    SceneObject* UnlockedParent = nullptr;  // shown for an unlocked skin
    SceneObject* claimbtn = nullptr;
    SceneObject* SelectedText = nullptr;    // selected marker
    int Index = 0;                          // position among the button's siblings
    SceneObject* watchvideoBtn = nullptr;   // may be absent

    static constexpr const char* kVideoPlacement = "Line_Unlocked_with_Video";
    static constexpr const char* kClaimPlacement = "cLine_Unlocked_with_Video";

    // Unlocked exactly when the store holds 10 under "SkinUnlocked<Index>"; the setter stores 10
    // whatever it is given, so nothing re-locks a skin.
    bool SkinStatus() const;
    void setSkinStatus(bool value);
    bool claimstatus() const;
    void setClaimstatus(bool value);

    void awake() override;
    void onEnable() override;

    void OnnewClick();
    void watchvideotoUnlock();
    void OnADwatch();
    void claimbtnOn();
    void unlockafterlevel();
    void StatusChecker();
    void Selected(bool value);
};

}  // namespace qs
