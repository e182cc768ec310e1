#include "flow/LevelManager.h"

#include "flow/PrefKeys.h"
#include "platform/prefs.h"

namespace qs {

Weak<LevelManager> LevelManager::instance;
bool LevelManager::isLineunlock;
int LevelManager::firstText;
int LevelManager::secondText;
float LevelManager::Interstitial_TimeCount;

namespace {
void initialValues() {
    LevelManager::instance.reset();
    LevelManager::isLineunlock = false;
    LevelManager::firstText = 1;
    LevelManager::secondText = 1;
    LevelManager::Interstitial_TimeCount = 0;
}
[[maybe_unused]] const bool registered = (initialValues(), registerStaticReset(initialValues), true);
constexpr std::size_t kRaycastImages = 6;
}  // namespace

int LevelManager::LevelNum() const { return engine().prefs().getInt(PrefKeys::Level, PrefKeys::LevelDefault); }

void LevelManager::setLevelNum(int value) { engine().prefs().setInt(PrefKeys::Level, value); }

void LevelManager::awake() { instance = weak<LevelManager>(); }

void LevelManager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void LevelManager::levelcomplete() {
    for (std::size_t i = 0; i < kRaycastImages && i < uis.size(); ++i)
        if (uis[i]) uis[i]->raycastTarget = true;
    invoke(&LevelManager::updateHardbar, 1.5f);
}

void LevelManager::updateHardbar() {
    setLevelNum(LevelNum() + 1);
    if (levelBar) levelBar->object().setActive(false);
}

void LevelManager::levelFailed() { ++count; }

void LevelManager::changelineColor() {}

void LevelManager::changeBG() {}

}  // namespace qs
