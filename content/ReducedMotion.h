#pragma once
// Honours the player's system-wide wish for less movement: while the screen traits ask for it,
// the camera's failure shake is a quarter as strong and half as long (the fail still shows: the
// figure flashes red, the pulse and the sound still come). Sits on the shaken object and reads
// the preference every frame, so turning it on or off takes effect at the next shake.
#include <algorithm>

#include "platform/engine.h"

namespace qs {

class ShakeObjectBehaviour;

class ReducedMotion : public Behaviour {
public:
    static constexpr float ShakePowerFactor = 0.25f;
    static constexpr float ShakeDurationFactor = 0.5f;

    // How long a fade lasts for this player: as authored, or a short cross-fade when less
    // motion is wanted. Only the animation shortens; what the game schedules after it does not.
    static float fadeSeconds(const Engine& engine, float authored) {
        return engine.screenTraits().reducedMotion ? std::min(authored, 0.15f) : authored;
    }

    void awake() override;
    void update() override;

private:
    ShakeObjectBehaviour* shake_ = nullptr;
    float power_ = 0, duration_ = 0;  // as authored
    bool softened_ = false;
};

}  // namespace qs
