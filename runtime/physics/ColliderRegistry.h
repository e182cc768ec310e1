#pragma once
// The colliders of one Engine in creation order. It is created by the first collider that
// wakes and freed with the last one, and reached through the engine's service table, so two
// engines in one process never see each other's colliders.
#include <vector>

#include "platform/physics.h"

namespace qs {

struct ColliderRegistry {
    Engine* engine = nullptr;
    std::vector<Collider*> colliders;  // sorted by serial

    static ColliderRegistry& of(Engine& engine);
    static ColliderRegistry* find(Engine& engine) { return engine.service<ColliderRegistry>(); }
    void add(Collider* c);
    // Frees the registry when its last collider leaves.
    void remove(Collider* c);
};

}  // namespace qs
