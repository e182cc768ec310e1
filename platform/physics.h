#pragma once
// Collision shapes and the queries that find them along a ray.
//
// A collider on a tube's object is a chain of capsules of the tube's radius along its spline
// (in world space); without a tube it is a sphere at its object's position. Colliders follow
// their object: an inactive object's (or a disabled) collider is never hit. Queries return one
// hit per collider, in collider creation order, so equal distances resolve the same way on
// every run. Colliders are kept per Engine.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"

namespace qs {

class Tube;
struct ColliderRegistry;  // the colliders of one Engine, kept by the runtime

struct Capsule {
    Vec3 a, b;  // world space; a == b makes a sphere
    float radius = 0;
};

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    // The tube whose spline gives the shape; at awake, the Tube on this object if unset.
    Tube* tube = nullptr;
    float sphereRadius = 0.5f;  // the shape when there is no tube

    // Rebuilds the capsule chain now. Queries also rebuild by themselves when the tube's spline
    // or radius changed or the object moved.
    void rebuild();
    const std::vector<Capsule>& capsules();
    // Whether queries can hit it now: registered, enabled, object active in the hierarchy.
    bool hittable() const;
    std::uint64_t serial() const { return serial_; }  // creation order
    // A sphere holding every capsule, for culling; as of the last capsules() or rebuild().
    Vec3 boundCenter() const { return boundCenter_; }
    float boundRadius() const { return boundRadius_; }

    void awake() override;
    void onDestroy() override;

private:
    friend struct ColliderRegistry;
    bool stale() const;
    void refreshIfStale();
    void leaveRegistry(bool unwatch);

    std::uint64_t serial_;
    ColliderRegistry* registry_ = nullptr;
    std::size_t slot_ = 0;  // index in the registry's list
    std::vector<Capsule> capsules_;
    Vec3 boundCenter_{};
    float boundRadius_ = 0;
    bool built_ = false;
    const Tube* builtTube_ = nullptr;
    std::uint64_t builtVersion_ = 0;
    float builtRadius_ = 0;
    Vec3 builtOrigin_{};
};

struct RaycastHit {
    float distance = 0;  // along the ray to the first contact; 0 when overlapping at the start
    Collider* collider = nullptr;
    Vec3 point;  // the contact point on the collider's surface
};

// Sweeps a sphere of `radius` from ray.origin along ray.direction (normalised here; a zero
// direction logs and finds nothing); every collider it touches within maxDistance, one hit
// each (its first contact), in creation order, never sorted by distance.
std::vector<RaycastHit> sphereCastAll(Engine& engine, const Ray& ray, float radius,
                                      float maxDistance = INFINITY);
// The same with a ray (a sphere of radius 0).
std::vector<RaycastHit> raycastAll(Engine& engine, const Ray& ray, float maxDistance = INFINITY);
// The nearest hit of a ray; on equal distances the earlier collider. False when nothing is hit.
bool raycast(Engine& engine, const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY);

}  // namespace qs
