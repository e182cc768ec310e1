/*
 * Restarts its clock on each enable, then moves the image's alpha linearly every frame and holds
 * it at the end value.
 */
#include "flow/FadeAlpha.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace qs {

void FadeAlpha::onEnable() {
    elapsed_ = 0;
    if (Image* img = object().get<Image>()) img->color.edit()->a = from;
}

void FadeAlpha::update() {
    Image* img = object().get<Image>();
    if (!img) return;
    elapsed_ += engine().time().deltaTime;
    const float length = durationFor ? durationFor(engine(), seconds) : seconds;
    // A zero length finishes at once instead of dividing by zero.
    float k = length > 0 ? elapsed_ / length : 1;
    if (k > 1) k = 1;
    img->color.edit()->a = from + (to - from) * k;
}

}  // namespace qs
