#include <cmath>

#include "platform/physics.h"
#include "runtime/physics/ColliderRegistry.h"

namespace qs {

namespace {

struct V {
    double x, y, z;
    V(Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    V(double a, double b, double c) : x(a), y(b), z(c) {}
    V operator-(V o) const { return {x - o.x, y - o.y, z - o.z}; }
    V operator+(V o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3 f() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Parameter on segment [a, b] of the point nearest to p.
double nearestOnSegment(V p, V a, V ab) {
    double len2 = dot(ab, ab);
    if (len2 <= 0) return 0;
    double u = dot(p - a, ab) / len2;
    return u < 0 ? 0 : (u > 1 ? 1 : u);
}

// First entry of the ray o + t d (t >= 0) into a sphere; negative when it never enters.
double enterSphere(V o, V d, V c, double r) {
    V oc = o - c;
    double b = dot(d, oc), cc = dot(oc, oc) - r * r;
    double h = b * b - cc;
    if (h < 0) return -1;
    double t = -b - std::sqrt(h);
    return t >= 0 ? t : -1;
}

// First contact of the ray with the capsule [a, b] of radius r: 0 when the origin is inside,
// negative when there is none. The capsule is the union of a finite cylinder and two end
// spheres; entering through a flat end means entering its sphere first, so the cylinder's side,
// and the two spheres, are all that must be tried.
double enterCapsule(V o, V d, V a, V b, double r) {
    V ab = b - a;
    V closest = a + ab * nearestOnSegment(o, a, ab);
    V off = o - closest;
    if (dot(off, off) <= r * r) return 0;
    double best = -1;
    auto take = [&](double t) {
        if (t >= 0 && (best < 0 || t < best)) best = t;
    };
    double abab = dot(ab, ab);
    if (abab > 1e-18) {
        V ao = o - a;
        double abd = dot(ab, d), abao = dot(ab, ao), dao = dot(d, ao), aoao = dot(ao, ao);
        double A = abab - abd * abd;
        double B = abab * dao - abao * abd;
        double C = abab * aoao - abao * abao - r * r * abab;
        double h = B * B - A * C;
        if (A > 1e-12 * abab && h >= 0) {
            double t = (-B - std::sqrt(h)) / A;
            double y = abao + t * abd;
            if (t >= 0 && y > 0 && y < abab) take(t);
        }
        take(enterSphere(o, d, b, r));
    }
    take(enterSphere(o, d, a, r));
    return best;
}

bool sweepOne(Collider& c, V o, V d, double sphere, double maxDistance, RaycastHit& hit) {
    const std::vector<Capsule>& caps = c.capsules();
    if (caps.empty()) return false;
    // Whole-collider culling with its bounding sphere grown by the swept radius.
    double reach = sphere + c.boundRadius();
    V oc = V(c.boundCenter()) - o;
    double along = dot(oc, d);
    double lateral2 = dot(oc, oc) - along * along;
    if (lateral2 > reach * reach || along + reach < 0 || along - reach > maxDistance) return false;

    double best = -1;
    const Capsule* bestCap = nullptr;
    for (const Capsule& cap : caps) {
        double t = enterCapsule(o, d, cap.a, cap.b, sphere + cap.radius);
        if (t >= 0 && (best < 0 || t < best)) {
            best = t;
            bestCap = &cap;
        }
    }
    if (best < 0 || best > maxDistance) return false;
    V centre = o + d * best;
    V a = bestCap->a, ab = V(bestCap->b) - a;
    V axis = a + ab * nearestOnSegment(centre, a, ab);
    V out = centre - axis;
    double len = std::sqrt(dot(out, out));
    V point = len > 0 ? axis + out * (bestCap->radius / len) : axis;
    hit.distance = static_cast<float>(best);
    hit.collider = &c;
    hit.point = point.f();
    return true;
}

std::vector<RaycastHit> sweep(Engine& engine, const Ray& ray, double sphere, float maxDistance) {
    std::vector<RaycastHit> hits;
    ColliderRegistry* registry = ColliderRegistry::find(engine);
    if (!registry) return hits;
    V d = ray.direction;
    double dl = std::sqrt(dot(d, d));
    if (!(dl > 0)) {
        engine.log("physics query: the ray has no direction");
        return hits;
    }
    d = d * (1 / dl);
    double maxD = std::isnan(maxDistance) ? 0.0 : static_cast<double>(maxDistance);
    if (sphere < 0 || std::isnan(sphere)) sphere = 0;
    // Grid candidates when the ray allows it; otherwise every collider.
    static thread_local std::vector<Collider*> near;
    const std::vector<Collider*>* list = &near;
    if (!registry->candidates(ray, sphere, near)) {
        registry->compact();
        list = &registry->colliders;
    }
    for (Collider* c : *list) {
        if (!c->hittable()) continue;
        RaycastHit hit;
        if (sweepOne(*c, ray.origin, d, sphere, maxD, hit)) hits.push_back(hit);
    }
    return hits;
}

}  // namespace

std::vector<RaycastHit> sphereCastAll(Engine& engine, const Ray& ray, float radius, float maxDistance) {
    return sweep(engine, ray, radius, maxDistance);
}

std::vector<RaycastHit> raycastAll(Engine& engine, const Ray& ray, float maxDistance) {
    return sweep(engine, ray, 0, maxDistance);
}

bool raycast(Engine& engine, const Ray& ray, RaycastHit& hit, float maxDistance) {
    std::vector<RaycastHit> hits = raycastAll(engine, ray, maxDistance);
    if (hits.empty()) return false;
    const RaycastHit* best = &hits.front();
    for (const RaycastHit& h : hits)
        if (h.distance < best->distance) best = &h;
    hit = *best;
    return true;
}

}  // namespace qs
