#pragma once
// Tells the player, once per run, that progress cannot be saved on this device: when the
// preference store stops keeping changes (storage full, refused or unreadable), the note shows
// for a few seconds. It never catches the pointer, so play goes on under it.
#include "platform/objects.h"

namespace qs {

class SaveNotice : public Behaviour {
public:
    static constexpr const char* kText = "Progress cannot be saved on this device.";
    static constexpr float kSeconds = 5;
    SceneObject* note = nullptr;  // shown while the notice is up
    static bool shownThisRun;

    void update() override;
    void hide();
};

}  // namespace qs
