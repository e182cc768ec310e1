#include "flow/LoadingProgress.h"
#include "platform/engine.h"

#include <string>

namespace qs {

void LoadingProgress::start() { startRoutine(StartFun()); }

Routine LoadingProgress::StartFun() {
    bool begun = false;
    return [this, begun]() mutable -> Wait {
        if (!begun) {
            begun = true;
            RunSplash();
            return Wait::until([this] { return isFinished; });
        }
        return Wait::done();
    };
}

void LoadingProgress::RunSplash() {
    if (slider) slider->fillAmount = 0;
    loadingProgress = 0;
    _runSplash = true;
    // What the level scene reads is read while the bar fills, so its load is one short frame.
    engine().prepareScene(kLevelSceneIndex);
}

void LoadingProgress::update() {
    if (!_runSplash) return;
    if (multiplaxer <= 0) {
        if (!warnedRate_)
            engine().log("LoadingProgress: fill rate " + std::to_string(multiplaxer) + " would never finish; using " +
                         std::to_string(kAuthoredRate));
        warnedRate_ = true;
        multiplaxer = kAuthoredRate;
    }
    loadingProgress += engine().time().deltaTime * static_cast<float>(multiplaxer);
    if (loadingProgress >= 90) isFinished = true;
    if (loadingProgress <= 100) {
        if (slider) slider->fillAmount = loadingProgress / 100;
        return;
    }
    if (!isloadScene) {
        // On a device too slow to have read the level's files while the bar filled, the full bar
        // waits for them: smooth frames, where the load would have held one frame to read them.
        if (!engine().scenePrepared(kLevelSceneIndex)) {
            if (slider) slider->fillAmount = 1;
            return;
        }
        isloadScene = true;
        LoadNextScene();
        _runSplash = false;
    }
}

void LoadingProgress::LoadNextScene() { engine().loadScene(kLevelSceneIndex); }

}  // namespace qs
