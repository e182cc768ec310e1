#pragma once
// Scene templates: stored hierarchies of scene objects (a level figure, say) that can be copied
// into the running scene as many times as needed. Each copy is a fresh set of objects.
#include <string>

#include "platform/objects.h"

namespace qs {

class SceneTemplate {
public:
    virtual ~SceneTemplate() = default;
    // A name for messages (the file the template came from, for instance).
    virtual const std::string& name() const = 0;
    // Builds a fresh copy inside one build scope, under `parent` or as a root of the scene being
    // built, and returns the copy's root (null when the template cannot be built).
    virtual SceneObject* instantiate(Engine& engine, SceneObject* parent = nullptr) const = 0;
};

}  // namespace qs
