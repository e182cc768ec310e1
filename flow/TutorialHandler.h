#pragma once
// Tutorial screen hooks: listens to its close button while enabled (the close itself does
// nothing; the how-to-play screen is left through LevelManager::TutorialBtnBack) and can show
// the tutorial's root.
#include <string>

#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {

class TutorialHandler : public Behaviour {
public:
    SceneObject* tutorialParent = nullptr;
    Button* closeBtn = nullptr;
    std::string buttonClickAudio;  // not used

    void onEnable() override;
    void onDisable() override;
    void ShowTutorial(bool isToActivate);
    void CloseTutorial() {}
};

}  // namespace qs
