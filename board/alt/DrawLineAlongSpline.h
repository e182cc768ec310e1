#pragma once
// A trail behind a spline follower: a line through the follower's positions, one point per
// tenth of a unit travelled.
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/splines.h"

namespace qs {

class DrawLineAlongSpline : public Behaviour {
public:
    // How far the follower moves before the trail gets a new point.
    static constexpr float kMinStep = 0.1f;

    SplineFollower* splineFollower = nullptr;
    LineRenderer* lineRenderer = nullptr;
    std::vector<Vec3> positions;

    void start() override;
    void update() override;
};

}  // namespace qs
