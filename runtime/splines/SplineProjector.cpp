/*
 * Finds the fraction along a tube nearest to a target and can place its own object there. Both
 * update() and setSpline() go through percent(), which remembers the inputs of its last search.
 */
#include "platform/splines.h"

#include "platform/engine.h"

namespace qs {

void SplineProjector::awake() { engine().track(this); }
void SplineProjector::onDestroy() { engine().untrack(this); }

void SplineProjector::setSpline(Tube* tube) {
    spline = tube;
    measured_ = false;
    percent();
}

double SplineProjector::percent() {
    // Without a tube or target the last result stands.
    if (!spline || !target) return result;
    const Vec3 at = target->position();
    const Vec3 origin = spline->object().position();
    const std::uint64_t version = spline->spline.version();
    // The search is skipped when neither the target, the tube nor its shape moved.
    if (!measured_ || lastTube_ != spline || lastVersion_ != version || !(lastTarget_ == at) ||
        !(lastTubeOrigin_ == origin)) {
        result = spline->spline.nearestPercent(at - origin);
        measured_ = true;
        lastTube_ = spline;
        lastVersion_ = version;
        lastTarget_ = at;
        lastTubeOrigin_ = origin;
    }
    // Applied even when the search was skipped, so an object moved by other code returns to the
    // curve.
    if (driveSelf) object().setPosition(origin + spline->spline.position(result));
    return result;
}

Vec3 SplineProjector::resultPosition() const {
    if (!spline) return object().position();
    return spline->worldPosition(result);
}

void SplineProjector::update() { percent(); }

}  // namespace qs
