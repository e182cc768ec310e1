#include "board/alt/DrawLineAlongSpline.h"
#include "platform/engine.h"

namespace qs {

void DrawLineAlongSpline::start() {
    if (!splineFollower) {
        engine().log("DrawLineAlongSpline: SplineFollower is not assigned.");
        return;
    }
    if (!lineRenderer) {
        engine().log("DrawLineAlongSpline: LineRenderer is not assigned.");
        return;
    }
    lineRenderer->setPositionCount(0);
    positions.push_back(splineFollower->object().position());
}

void DrawLineAlongSpline::update() {
    // A missing follower or line was reported at start; there is nothing to trail or draw.
    if (!splineFollower || !lineRenderer) return;
    Vec3 at = splineFollower->object().position();
    if (positions.empty() || distance(at, positions.back()) > kMinStep) positions.push_back(at);
    lineRenderer->points = positions;
}

}  // namespace qs
