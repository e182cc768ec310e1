#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "platform/splines.h"
#include "runtime/physics/ColliderRegistry.h"

namespace qs {

namespace {
// Only an id source: it orders colliders by creation and holds no colliders.
std::uint64_t nextSerial = 1;
}  // namespace

ColliderRegistry& ColliderRegistry::of(Engine& engine) {
    if (ColliderRegistry* r = find(engine)) return *r;
    auto* r = new ColliderRegistry;
    r->engine = &engine;
    engine.provide<ColliderRegistry>(r);
    return *r;
}

void ColliderRegistry::add(Collider* c) {
    auto at = std::upper_bound(colliders.begin(), colliders.end(), c,
                               [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    colliders.insert(at, c);
}

void ColliderRegistry::remove(Collider* c) {
    colliders.erase(std::remove(colliders.begin(), colliders.end(), c), colliders.end());
    if (colliders.empty()) {
        engine->provide<ColliderRegistry>(nullptr);
        delete this;
    }
}

Collider::Collider() : serial_(nextSerial++) {}

Collider::~Collider() { leaveRegistry(); }

void Collider::awake() {
    if (!tube) tube = object().get<Tube>();
    if (!registry_) {
        registry_ = &ColliderRegistry::of(engine());
        registry_->add(this);
    }
}

void Collider::onDestroy() { leaveRegistry(); }

void Collider::leaveRegistry() {
    if (!registry_) return;
    ColliderRegistry* r = registry_;
    registry_ = nullptr;
    r->remove(this);
}

bool Collider::hittable() const { return registry_ && !destroyed() && isActiveAndEnabled(); }

void Collider::rebuild() {
    capsules_.clear();
    const Vec3 origin = object().position();
    builtOrigin_ = origin;
    builtTube_ = tube;
    if (tube) {
        builtVersion_ = tube->spline.version();
        builtRadius_ = tube->radius;
        // Chord error well inside the radius, so the chain hugs the drawn tube.
        std::vector<Vec3> line = tube->spline.polyline(std::max(1e-3f, 0.1f * tube->radius));
        if (line.size() == 1) capsules_.push_back({origin + line[0], origin + line[0], tube->radius});
        for (std::size_t i = 1; i < line.size(); ++i)
            capsules_.push_back({origin + line[i - 1], origin + line[i], tube->radius});
    } else {
        builtVersion_ = 0;
        builtRadius_ = sphereRadius;
        capsules_.push_back({origin, origin, sphereRadius});
    }
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const Capsule& c : capsules_)
        for (Vec3 p : {c.a, c.b}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    boundCenter_ = capsules_.empty() ? origin : (lo + hi) * 0.5f;
    boundRadius_ = 0;
    for (const Capsule& c : capsules_)
        boundRadius_ = std::max({boundRadius_, distance(c.a, boundCenter_) + c.radius, distance(c.b, boundCenter_) + c.radius});
    built_ = true;
}

void Collider::refreshIfStale() {
    const Vec3 origin = object().position();
    bool stale = !built_ || builtTube_ != tube || !(builtOrigin_ == origin);
    if (!stale && tube) stale = builtVersion_ != tube->spline.version() || builtRadius_ != tube->radius;
    if (!stale && !tube) stale = builtRadius_ != sphereRadius;
    if (stale) rebuild();
}

const std::vector<Capsule>& Collider::capsules() {
    refreshIfStale();
    return capsules_;
}

}  // namespace qs
