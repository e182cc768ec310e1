#pragma once
// Keeps the drag marker under the finger, on the plane z = 0. The figure's spline projector
// measures this marker against the tube being drawn.
#include "platform/objects.h"
#include "platform/render.h"

namespace qs {

class movement : public Behaviour {
public:
    Camera* mainCamera = nullptr;       // set at start: the main camera
    SceneObject* objectToMove = nullptr;  // the marker
    Vec3 screenPosition{};              // last pointer position in pixels, z = 0

    void start() override;
    void update() override;
};

}  // namespace qs
