#pragma once
// The colliders of one Engine in creation order. It is created by the first collider that
// wakes and freed with the last one, and reached through the engine's service table, so two
// engines in one process never see each other's colliders.
//
// Leaving is O(1): the slot is emptied and the list is compacted at the next query or arrival,
// so unloading a scene of n colliders costs O(n), not O(n^2).
//
// Queries along the view axis (the screen rays the game casts) first look up a uniform grid of
// the colliders' bounds in x and y, so a probe near the finger tests the few colliders near it
// whatever the size of the figure. The grid is rebuilt when a collider arrives, leaves or
// rebuilds, when any spline changes shape, or when a watched object (one holding a collider, or
// a parent of one) moves. Edits of public shape fields (a tube's radius, `sphereRadius`, the
// `tube` pointer) give no signal: each query re-checks a rotating share of the colliders, so
// such an edit reaches the grid within a few queries; a collider near the query is always
// checked exactly.
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace qs {

struct ColliderRegistry {
    Engine* engine = nullptr;
    std::vector<Collider*> colliders;  // sorted by serial; null where one left (until compacted)
    std::size_t live = 0;
    std::uint64_t membership = 0;  // bumped by arrivals, departures and rebuilds

    static ColliderRegistry& of(Engine& engine);
    static ColliderRegistry* find(Engine& engine) { return engine.service<ColliderRegistry>(); }
    void add(Collider* c);
    // Frees the registry when its last collider leaves.
    void remove(Collider* c);
    void compact();

    // Colliders a sphere of `radius` swept along `ray` might touch, in creation order. False
    // when the ray is not along the view axis, so every collider must be tried.
    bool candidates(const Ray& ray, double radius, std::vector<Collider*>& out);

private:
    void rebuildGrid();
    bool gridCurrent();

    struct Grid {
        bool valid = false;
        std::uint64_t membership = 0, shapes = 0, moves = 0;
        float x0 = 0, y0 = 0, cell = 1;
        int nx = 0, ny = 0;
        // Cell c holds members[cellStart[c] .. cellStart[c + 1]): indices into colliders,
        // ascending. One flat list, so a rebuild allocates nothing once the sizes are reached.
        std::vector<std::uint32_t> cellStart;
        std::vector<std::uint32_t> members;
        std::vector<std::uint32_t> everywhere;  // bounds that fit no cell (huge, not finite)
    } grid_;
    std::size_t cursor_ = 0;  // the rotating re-check of unsignalled edits
    std::vector<std::uint64_t> marks_;  // the candidates of one query, a bit per collider
    std::vector<std::uint32_t> fill_;  // next free place per cell while the grid is filled
};

}  // namespace qs
