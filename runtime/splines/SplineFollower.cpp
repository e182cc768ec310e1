/*
 * Moves an object along a tube: update() turns speed into a fraction of the length, wraps it into
 * 0 to 1, places the object, then reports the ends reached.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/splines.h"

namespace qs {

void SplineFollower::setPercent(double p) {
    percent_ = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    stoppedAtEnd_ = false;
    rebuildImmediate();
}

void SplineFollower::rebuildImmediate() {
    if (spline) object().setPosition(spline->worldPosition(percent_));
}

void SplineFollower::setSpline(Tube* tube) {
    spline = tube;
    stoppedAtEnd_ = false;
    rebuildImmediate();
}

void SplineFollower::update() {
    if (!follow || !spline) return;
    const double len = spline->length();
    if (len <= 0) {
        rebuildImmediate();
        return;
    }
    double p = percent_ + static_cast<double>(speed) * engine().time().deltaTime / len * direction_;
    int ends = 0;
    switch (wrap) {
    case Wrap::Stop:
        if (p >= 1 || p <= 0) {
            p = std::clamp(p, 0.0, 1.0);
            // Counts one arrival while p stays at an end; moving off it, setPercent() or
            // setSpline() rearms the count.
            if (!stoppedAtEnd_) ++ends;
            stoppedAtEnd_ = true;
        } else {
            stoppedAtEnd_ = false;
        }
        break;
    case Wrap::Loop:
        if (p > 1 || p < 0) {
            // A p of 2.3 gives two ends and 0.3; -0.2 floors to -1, giving one end and 0.8.
            double whole = std::floor(p);
            ends = static_cast<int>(std::min(1e6, std::abs(whole)));
            p -= whole;
        }
        break;
    case Wrap::PingPong:
        // Reflect at each end; a step longer than the tube reflects more than once.
        for (int guard = 0; (p > 1 || p < 0) && guard < 1000; ++guard) {
            p = p > 1 ? 2 - p : -p;
            direction_ = -direction_;
            ++ends;
        }
        p = std::clamp(p, 0.0, 1.0);
        break;
    }
    percent_ = p;
    rebuildImmediate();
    // Runs last so callbacks see the new position; onEnd is retested because a callback may clear
    // it.
    for (int i = 0; i < ends && onEnd; ++i) onEnd();
}

}  // namespace qs
