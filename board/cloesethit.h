#pragma once
// The pointer probe: while the pointer is held, finds the tube under the finger and hands it to
// the junction rules.
#include <string>

#include "platform/objects.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace qs {

class selectNearestJoint;

// The tag of a figure's tube objects: the probe considers only these, and a reset puts it back.
inline constexpr const char* kTubeTag = "nonode";

class cloesethit : public Behaviour {
public:
    std::string targetTag = kTubeTag;  // only shapes on objects with this tag are candidates
    float radius = 5;                  // of the sphere sweep, world units
    SceneObject* refCollider = nullptr;  // the object of the last tube found
    selectNearestJoint* nearestPoint = nullptr;

    void update() override;

private:
    Weak<Camera> camera_;  // the main camera, looked up again once it is gone
};

}  // namespace qs
