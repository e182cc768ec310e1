#pragma once
// A simpler camera shake: random x and y offsets of a fixed magnitude. No game code starts it.
#include "platform/objects.h"

namespace qs {

class CameraShake : public Behaviour {
public:
    // The shake as a timed routine over `duration` seconds.
    Routine Shake(float duration, float magnitude);
    // Starts Shake(0.2, 0.02).
    void StartShake();
};

}  // namespace qs
