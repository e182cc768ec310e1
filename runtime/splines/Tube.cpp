#include <algorithm>
#include <cmath>

#include "platform/splines.h"

namespace qs {

namespace {

// A unit vector perpendicular to t, preferring the plane's normal direction for flat figures.
Vec3 anyPerpendicular(Vec3 t) {
    Vec3 axis = std::abs(t.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    return normalized(cross(axis, t));
}

// The directions around a ring and the cap angles for one side count; every mesh of a scene
// uses the same count, so the table is worked out once instead of per mesh.
struct RingTable {
    int sides = 0;
    float cosA[256], sinA[256];
    float capSin[64], capCos[64];  // k / capRings of a quarter turn, k < capRings <= 64
};

const RingTable& ringTable(int S) {
    thread_local RingTable t;
    if (t.sides == S) return t;
    t.sides = S;
    for (int j = 0; j < S; ++j) {
        double a = 2 * M_PI * j / S;
        t.cosA[j] = static_cast<float>(std::cos(a));
        t.sinA[j] = static_cast<float>(std::sin(a));
    }
    const int capRings = std::max(2, S / 4);
    for (int k = 0; k < capRings; ++k) {
        double phi = M_PI / 2 * k / capRings;
        t.capSin[k] = static_cast<float>(std::sin(phi));
        t.capCos[k] = static_cast<float>(std::cos(phi));
    }
    return t;
}

}  // namespace

Mesh buildTubeMesh(const Spline& spline, double from, double to, float radius, int sides) {
    Mesh mesh;
    buildTubeMesh(spline, from, to, radius, sides, mesh);
    return mesh;
}

void buildTubeMesh(const Spline& spline, double from, double to, float radius, int sides, Mesh& mesh) {
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.indices.clear();
    std::vector<Spline::Sample> rings = spline.samples(from, to);
    if (rings.size() < 2 || !(radius > 0)) return;
    const int S = std::clamp(sides, 3, 256);
    const int capRings = std::max(2, S / 4);  // rings of each cap, counting its rim
    const std::size_t ringCount = rings.size();
    // Vertices: each cap's pole and its capRings - 1 inner rings, then the body rings.
    const std::size_t rowCount = ringCount + 2 * static_cast<std::size_t>(capRings - 1);
    const std::size_t vertexCount = rowCount * static_cast<std::size_t>(S) + 2;
    mesh.positions.resize(vertexCount);
    mesh.normals.resize(vertexCount);
    mesh.indices.resize(((rowCount - 1) * 6 + 6) * static_cast<std::size_t>(S));

    const RingTable& table = ringTable(S);
    const float* cosA = table.cosA;
    const float* sinA = table.sinA;

    Vec3* pos = mesh.positions.data();
    Vec3* nor = mesh.normals.data();
    std::uint32_t* idx = mesh.indices.data();
    std::uint32_t next = 0;

    // axial: the share of the normal along the tangent (the sine of the cap angle).
    auto addRing = [&](Vec3 centre, Vec3 t, Vec3 n, Vec3 b, float r, float axial) {
        float radial = std::sqrt(std::max(0.0f, 1 - axial * axial));
        Vec3 along = t * axial;
        for (int j = 0; j < S; ++j) {
            Vec3 dir = n * cosA[j] + b * sinA[j];
            pos[next] = centre + dir * r;
            nor[next] = dir * radial + along;
            ++next;
        }
        return next - static_cast<std::uint32_t>(S);
    };
    auto joinRings = [&](std::uint32_t a, std::uint32_t b) {
        for (int j = 0; j < S; ++j) {
            std::uint32_t j0 = static_cast<std::uint32_t>(j), j1 = static_cast<std::uint32_t>(j + 1 == S ? 0 : j + 1);
            *idx++ = a + j0; *idx++ = a + j1; *idx++ = b + j0;
            *idx++ = a + j1; *idx++ = b + j1; *idx++ = b + j0;
        }
    };

    // Frames carried along the curve with as little twist as possible.
    Vec3 n = anyPerpendicular(rings[0].tangent);
    auto frameAt = [&](Vec3 t, Vec3& nn, Vec3& bb) {
        Vec3 projected = n - t * dot(n, t);
        float l = length(projected);
        n = l > 1e-4f ? projected / l : anyPerpendicular(t);
        nn = n;
        bb = cross(t, n);
    };

    const Spline::Sample& first = rings.front();
    Vec3 fn, fb;
    frameAt(first.tangent, fn, fb);
    // Start cap: the pole, then rings widening towards the body.
    const std::uint32_t startPole = next;
    pos[next] = first.position - first.tangent * radius;
    nor[next] = -first.tangent;
    ++next;
    std::uint32_t prevRing = 0;
    for (int k = capRings - 1; k >= 1; --k) {
        float s = table.capSin[k], c = table.capCos[k];
        std::uint32_t ring = addRing(first.position - first.tangent * (radius * s), first.tangent, fn, fb, radius * c, -s);
        if (k == capRings - 1) {
            for (int j = 0; j < S; ++j) {
                *idx++ = startPole;
                *idx++ = ring + static_cast<std::uint32_t>(j + 1 == S ? 0 : j + 1);
                *idx++ = ring + static_cast<std::uint32_t>(j);
            }
        } else {
            joinRings(prevRing, ring);
        }
        prevRing = ring;
    }
    // Body.
    Vec3 ln = fn, lb = fb;
    for (std::size_t i = 0; i < ringCount; ++i) {
        if (i > 0) frameAt(rings[i].tangent, ln, lb);
        std::uint32_t ring = addRing(rings[i].position, rings[i].tangent, ln, lb, radius, 0);
        joinRings(prevRing, ring);
        prevRing = ring;
    }
    // End cap: rings narrowing to the far pole.
    const Spline::Sample& last = rings.back();
    for (int k = 1; k < capRings; ++k) {
        float s = table.capSin[k], c = table.capCos[k];
        std::uint32_t ring = addRing(last.position + last.tangent * (radius * s), last.tangent, ln, lb, radius * c, s);
        joinRings(prevRing, ring);
        prevRing = ring;
    }
    const std::uint32_t endPole = next;
    pos[next] = last.position + last.tangent * radius;
    nor[next] = last.tangent;
    ++next;
    for (int j = 0; j < S; ++j) {
        *idx++ = prevRing + static_cast<std::uint32_t>(j);
        *idx++ = prevRing + static_cast<std::uint32_t>(j + 1 == S ? 0 : j + 1);
        *idx++ = endPole;
    }
}

Tube::Tube() { spline.heldByTube_.on = true; }

void Tube::awake() {
    if (watchingMoves_) return;
    watchingMoves_ = true;
    object().watchMoves(1, SceneObject::MoveCount::Tubes);
}

void Tube::onDestroy() {
    if (!watchingMoves_) return;
    watchingMoves_ = false;
    object().watchMoves(-1, SceneObject::MoveCount::Tubes);
}

void Tube::setClipRange(double from, double to) {
    auto clamp01 = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    const double f = clamp01(from), t = clamp01(to);
    if (f == clipFrom_ && t == clipTo_) return;
    // Whether the tube shows nothing, a part or the whole decides how the renderer draws it; a
    // clip end moving inside the tube (the drawn line) changes only the tube's own mesh.
    auto showing = [](double a, double b) { return a >= b ? 0 : (a <= 0 && b >= 1 ? 2 : 1); };
    const bool regrouped = showing(clipFrom_, clipTo_) != showing(f, t);
    clipFrom_ = f;
    clipTo_ = t;
    notePictureChange();
    if (regrouped) noteTubeChange();
}

const Mesh& Tube::mesh() const {
    bool stale = !meshValid_ || meshSplineVersion_ != spline.version() || meshFrom_ != clipFrom_ ||
                 meshTo_ != clipTo_ || meshRadius_ != radius || meshSides_ != sides;
    if (stale) {
        if (clipFrom_ == 0 && clipTo_ == 1) {
            whole_ = spline.wholeMesh(radius, sides);
        } else {
            whole_.reset();
            buildTubeMesh(spline, clipFrom_, clipTo_, radius, sides, mesh_);
        }
        meshValid_ = true;
        meshSplineVersion_ = spline.version();
        meshFrom_ = clipFrom_;
        meshTo_ = clipTo_;
        meshRadius_ = radius;
        meshSides_ = sides;
        ++meshBuilds_;
    }
    return whole_ ? *whole_ : mesh_;
}

Vec3 Tube::worldPosition(double percent) const { return object().position() + spline.position(percent); }

double Tube::nearestPercent(Vec3 world) const { return spline.nearestPercent(world - object().position()); }

Vec3 Tube::worldPoint(int i) const { return object().position() + spline.point(i); }

void Tube::setWorldPoint(int i, Vec3 world) { spline.setPoint(i, world - object().position()); }

}  // namespace qs
