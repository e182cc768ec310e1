#pragma once
// Eases the alpha of its object's image from `from` to `to` over `seconds`, each time the
// object is shown (fade overlays).
#include "platform/objects.h"

namespace qs {

class FadeAlpha : public Behaviour {
public:
    float from = 0, to = 1;
    float seconds = 1;
    // How long the animation really lasts for this player (a shorter fade for less motion);
    // null keeps `seconds`.
    float (*durationFor)(const Engine&, float authored) = nullptr;

    void onEnable() override;
    void update() override;

private:
    float elapsed_ = 0;
};

}  // namespace qs
