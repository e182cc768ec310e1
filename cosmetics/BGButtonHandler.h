#pragma once
// One button of the background shop: as a skin button, but a tap shows the background on the
// level at once, locked or not, and selecting one re-applies the level's background.
#include <string>

#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {

class bgManager;

class BGButtonHandler : public Behaviour {
public:
    bgManager* Manager = nullptr;
    Text* BallNameText = nullptr;
    std::string BallName;
    qs::Button* Button = nullptr;
    Image* Icon = nullptr;
    SceneObject* AdIcon = nullptr;
    SceneObject* UnlockedParent = nullptr;
    SceneObject* claimbtn = nullptr;
    SceneObject* SelectedText = nullptr;
    int Index = 0;
    SceneObject* watchvideoBtn = nullptr;

    // One placement for both the watch-video and the claim path.
    static constexpr const char* kPlacement = "Bg_Unlocked_with_Video";

    // Unlocked exactly when the store holds 10 under "bgSkinUnlocked<Index>".
    bool SkinStatus() const;
    void setSkinStatus(bool value);
    // "claimstt<Index>", the same key as skin button Index's.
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
