#pragma once
// The jolt of a failed stroke: the object (the main camera) shakes along one axis with a random
// offset that fades linearly to nothing.
#include <memory>

#include "platform/objects.h"

namespace qs {

class ShakeObjectBehaviour : public Behaviour {
public:
    Vec3 shakeDirection{0, 1, 0};  // world axis of the jolt
    float shakePower = 0.1f;       // largest offset at the start, world units
    float shakeDuration = 1;       // seconds
    Vec3 originalPosition{};       // rest position, taken when a shake starts from rest

    // The shake as a timed routine. A shake started while another still runs keeps the rest
    // position the first one took, so the object always comes back to where it was at rest.
    Routine Shake();
    // Starts Shake() on this behaviour.
    void ShakeTransform();

    // Shakes whose routines are still alive.
    int runningShakes() const { return *running_; }

private:
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};

}  // namespace qs
