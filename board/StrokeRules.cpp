/*
 * Pure functions over percentages that hold no state: the caller keeps the direction and the
 * previous percent between frames and passes them in.
 */
#include "board/StrokeRules.h"

#include <algorithm>
#include <cmath>

namespace qs::StrokeRules {

bool firstTubeForward(float touchedPercent) { return touchedPercent < kHalf; }

bool onSeam(float touchedPercent) { return touchedPercent < kSeam || touchedPercent > 100 - kSeam; }

std::optional<bool> seamStartForward(float touched, float now) {
    if (std::fabs(now - touched) < kSeam) return std::nullopt;
    return now > touched;
}

bool tubeComplete(bool forward, float percent) {
    return forward ? percent >= kCompleteForward : percent <= kCompleteBackward;
}

bool pastHalf(bool forward, float percent) { return forward ? percent > kHalf : percent < kHalf; }

float followPercent(float previous, float measured, bool closed) {
    if (!closed) return measured;
    // The measured percent of the finger's point, placed in the lap nearest to where it was.
    float lap = previous - measured;
    // With previous 98 and measured 2 the lap is 96, which rounds to one turn and gives 102;
    // previous 2 and measured 98 gives -2.
    float turns = std::round(lap / 100.0f);
    return measured + turns * 100.0f;
}

float enterPercent(float measured, bool forward, bool closed) {
    if (!closed) return measured;
    // A forward entry measured at 97 becomes -3, so it neither passes half nor completes the tube
    // before the finger crosses the seam.
    if (forward && measured > kHalf) return measured - 100;
    if (!forward && measured < kHalf) return measured + 100;
    return measured;
}

float shownPercent(float percent) { return std::clamp(percent, 0.0f, 100.0f); }

}  // namespace qs::StrokeRules
