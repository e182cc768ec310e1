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
    if (rings.size() < 2 || radius <= 0) return;
    const int S = std::max(3, sides);
    const int capRings = std::max(2, S / 4);
    const std::size_t ringCount = rings.size();
    mesh.positions.reserve((ringCount + 2 * capRings) * static_cast<std::size_t>(S) + 2);
    mesh.normals.reserve(mesh.positions.capacity());
    mesh.indices.reserve((ringCount + 2 * capRings) * static_cast<std::size_t>(S) * 6);

    std::vector<float> cosA(static_cast<std::size_t>(S)), sinA(static_cast<std::size_t>(S));
    for (int j = 0; j < S; ++j) {
        double a = 2 * M_PI * j / S;
        cosA[static_cast<std::size_t>(j)] = static_cast<float>(std::cos(a));
        sinA[static_cast<std::size_t>(j)] = static_cast<float>(std::sin(a));
    }

    // Frames carried along the curve with as little twist as possible.
    std::vector<Vec3> normals(ringCount), binormals(ringCount);
    Vec3 n = anyPerpendicular(rings[0].tangent);
    for (std::size_t i = 0; i < ringCount; ++i) {
        Vec3 t = rings[i].tangent;
        Vec3 projected = n - t * dot(n, t);
        n = length(projected) > 1e-4f ? normalized(projected) : anyPerpendicular(t);
        normals[i] = n;
        binormals[i] = cross(t, n);
    }

    auto addRing = [&](Vec3 centre, Vec3 t, Vec3 nn, Vec3 bb, float r, float axial) {
        // axial: sine of the cap angle, the share of the normal along the tangent.
        float radial = std::sqrt(std::max(0.0f, 1 - axial * axial));
        for (int j = 0; j < S; ++j) {
            Vec3 dir = nn * cosA[static_cast<std::size_t>(j)] + bb * sinA[static_cast<std::size_t>(j)];
            mesh.positions.push_back(centre + dir * r);
            mesh.normals.push_back(normalized(dir * radial + t * axial));
        }
    };
    auto joinRings = [&](std::uint32_t a, std::uint32_t b) {
        for (int j = 0; j < S; ++j) {
            std::uint32_t j1 = static_cast<std::uint32_t>((j + 1) % S), j0 = static_cast<std::uint32_t>(j);
            mesh.indices.insert(mesh.indices.end(), {a + j0, a + j1, b + j0, a + j1, b + j1, b + j0});
        }
    };

    // Start cap: the pole, then rings widening towards the body.
    const Spline::Sample& first = rings.front();
    mesh.positions.push_back(first.position - first.tangent * radius);
    mesh.normals.push_back(-first.tangent);
    const std::uint32_t startPole = 0;
    std::uint32_t prevRing = 0;
    for (int k = capRings - 1; k >= 1; --k) {
        double phi = M_PI / 2 * k / capRings;
        float s = static_cast<float>(std::sin(phi)), c = static_cast<float>(std::cos(phi));
        std::uint32_t ring = static_cast<std::uint32_t>(mesh.positions.size());
        addRing(first.position - first.tangent * (radius * s), first.tangent, normals[0], binormals[0], radius * c, -s);
        if (k == capRings - 1) {
            for (int j = 0; j < S; ++j)
                mesh.indices.insert(mesh.indices.end(), {startPole, ring + static_cast<std::uint32_t>((j + 1) % S),
                                                         ring + static_cast<std::uint32_t>(j)});
        } else {
            joinRings(prevRing, ring);
        }
        prevRing = ring;
    }
    // Body.
    for (std::size_t i = 0; i < ringCount; ++i) {
        std::uint32_t ring = static_cast<std::uint32_t>(mesh.positions.size());
        addRing(rings[i].position, rings[i].tangent, normals[i], binormals[i], radius, 0);
        joinRings(prevRing, ring);
        prevRing = ring;
    }
    // End cap: rings narrowing to the far pole.
    const Spline::Sample& last = rings.back();
    const Vec3 ln = normals.back(), lb = binormals.back();
    for (int k = 1; k < capRings; ++k) {
        double phi = M_PI / 2 * k / capRings;
        float s = static_cast<float>(std::sin(phi)), c = static_cast<float>(std::cos(phi));
        std::uint32_t ring = static_cast<std::uint32_t>(mesh.positions.size());
        addRing(last.position + last.tangent * (radius * s), last.tangent, ln, lb, radius * c, s);
        joinRings(prevRing, ring);
        prevRing = ring;
    }
    std::uint32_t endPole = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.push_back(last.position + last.tangent * radius);
    mesh.normals.push_back(last.tangent);
    for (int j = 0; j < S; ++j)
        mesh.indices.insert(mesh.indices.end(), {prevRing + static_cast<std::uint32_t>(j),
                                                 prevRing + static_cast<std::uint32_t>((j + 1) % S), endPole});
}

void Tube::setClipRange(double from, double to) {
    auto clamp01 = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    clipFrom_ = clamp01(from);
    clipTo_ = clamp01(to);
}

const Mesh& Tube::mesh() const {
    bool stale = !meshValid_ || meshSplineVersion_ != spline.version() || meshFrom_ != clipFrom_ ||
                 meshTo_ != clipTo_ || meshRadius_ != radius || meshSides_ != sides;
    if (stale) {
        buildTubeMesh(spline, clipFrom_, clipTo_, radius, sides, mesh_);
        meshValid_ = true;
        meshSplineVersion_ = spline.version();
        meshFrom_ = clipFrom_;
        meshTo_ = clipTo_;
        meshRadius_ = radius;
        meshSides_ = sides;
        ++meshBuilds_;
    }
    return mesh_;
}

Vec3 Tube::worldPosition(double percent) const { return object().position() + spline.position(percent); }

double Tube::nearestPercent(Vec3 world) const { return spline.nearestPercent(world - object().position()); }

Vec3 Tube::worldPoint(int i) const { return object().position() + spline.point(i); }

void Tube::setWorldPoint(int i, Vec3 world) { spline.setPoint(i, world - object().position()); }

}  // namespace qs
