#pragma once
// Keeps the pencil (LevelManager::projectoor) on the figure's projector, at the tip of the line
// being drawn.
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

class PencilFollower : public Behaviour {
public:
    SceneObject* startingPos = nullptr;  // set at start: the pencil itself; not read afterwards
    // The projector of the drawing controller that showed the pencil; without one, the current
    // figure's projector.
    SplineProjector* source = nullptr;

    void start() override;
    void update() override;
};

}  // namespace qs
