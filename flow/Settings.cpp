/*
 * Keeps the on/off indicator pair, the panel's own flag and the stored value in step for each
 * switch. Enabling copies the store into the flag and the indicators. A toggle inverts the flag,
 * redraws the pair and then writes 1 or 0 back; the sound toggle also sets the global volume.
 */
#include "flow/Settings.h"

#include "flow/GlobalConstant.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace qs {

namespace {
void activate(SceneObject* obj, bool on) {
    if (obj) obj->setActive(on);
}
}  // namespace

void Settings::showSound(bool on) {
    activate(SoundOn, on);
    activate(Soundoff, !on);
    onceforsound = on;
}

void Settings::showVibration(bool on) {
    activate(VibrationOn, on);
    activate(Vibrationoff, !on);
    onceforVibraiton = on;
}

void Settings::onEnable() {
    // Only a stored 1 counts as on; any other value shows the switch as off.
    showSound(GlobalConstant::IsSoundOn(engine().prefs()) == 1);
    showVibration(GlobalConstant::IsVibrationOn(engine().prefs()) == 1);
}

// The toggles follow the panel's own view, not a fresh read of the store.
void Settings::SoundONOFf() {
    const bool on = !onceforsound;
    showSound(on);
    GlobalConstant::SetIsSoundOn(engine().prefs(), on ? 1 : 0);
    engine().audio().volume = on ? 1.0f : 0.0f;
}

void Settings::VibrationOnOFF() {
    const bool on = !onceforVibraiton;
    showVibration(on);
    GlobalConstant::SetIsVibrationOn(engine().prefs(), on ? 1 : 0);
}

void Settings::soundOn() { engine().audio().volume = 1; }
void Settings::soundOff() { engine().audio().volume = 0; }

void Settings::PrivacyPolicy() {
    const std::string why = GlobalConstant::OpenPrivacyPolicy(engine().device());
    // An empty result is not logged; any other text goes to the log as the reason.
    if (!why.empty()) engine().log("Settings: " + why);
}

}  // namespace qs
