#pragma once
// How a button answers the finger: its image darkens while it is held down, and a click plays
// the click sound.
#include "platform/audio.h"
#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {

class ButtonFeel : public Behaviour {
public:
    AudioSource* click = nullptr;  // plays "click" as a one-shot
    float pressedShade = 0.72f;    // colour factor while held

    void awake() override;
    void update() override;
    void onDisable() override;
    bool pressed() const { return pressed_; }

private:
    void show(bool down);
    Image* image_ = nullptr;
    Color rest_{1, 1, 1, 1};
    bool pressed_ = false;
    bool began_ = false;  // the current press began on this button
};

}  // namespace qs
