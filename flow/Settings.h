#pragma once
// The settings panel: shows and toggles the sound and vibration switches, opens the privacy page.
#include "platform/objects.h"

namespace qs {

class Settings : public Behaviour {
public:
    SceneObject* SoundOn = nullptr;
    SceneObject* Soundoff = nullptr;
    // The panel's view of the sound switch, refreshed from the store on every enable.
    bool onceforsound = true;
    SceneObject* VibrationOn = nullptr;
    SceneObject* Vibrationoff = nullptr;
    bool onceforVibraiton = true;

    void onEnable() override;

    // Buttons of the panel.
    void SoundONOFf();
    void VibrationOnOFF();
    // These change only the global volume, not the store or the indicators.
    void soundOn();
    void soundOff();
    void PrivacyPolicy();

private:
    void showSound(bool on);
    void showVibration(bool on);
};

}  // namespace qs
