#include "content/ReducedMotion.h"

#include "board/ShakeObjectBehaviour.h"
#include "platform/engine.h"

namespace qs {

void ReducedMotion::awake() {
    shake_ = object().get<ShakeObjectBehaviour>();
    if (!shake_) return;
    power_ = shake_->shakePower;
    duration_ = shake_->shakeDuration;
    update();
}

void ReducedMotion::update() {
    if (!shake_) return;
    bool soft = engine().screenTraits().reducedMotion;
    if (soft == softened_) return;
    // A shake already running keeps the values it started with; the next one takes these.
    if (shake_->runningShakes() > 0) return;
    softened_ = soft;
    shake_->shakePower = soft ? power_ * ShakePowerFactor : power_;
    shake_->shakeDuration = soft ? duration_ * ShakeDurationFactor : duration_;
}

}  // namespace qs
