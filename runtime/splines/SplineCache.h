#pragma once
// What a Spline computes once per shape change: each segment as a cubic polynomial, an
// arc-length table over sub-intervals of each segment, and the bounds that let the nearest-point
// search skip most of the curve. Internal to the runtime.
#include <cstdint>
#include <vector>

#include "platform/splines.h"

namespace qs {

struct D3 {
    double x = 0, y = 0, z = 0;
    D3() = default;
    D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit D3(Vec3 v) : x(v.x), y(v.y), z(v.z) {}
    Vec3 f() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
    friend D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend D3 operator*(double s, D3 a) { return a * s; }
};
inline double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double norm2(D3 a) { return dot(a, a); }

// P(t) = ((a t + b) t + c) t + d for t in [0, 1].
struct Cubic {
    D3 a, b, c, d;
    D3 at(double t) const { return ((a * t + b) * t + c) * t + d; }
    D3 velocity(double t) const { return (a * (3 * t) + b * 2) * t + c; }
    D3 acceleration(double t) const { return a * (6 * t) + b * 2; }
};

struct SplineSegment {
    Cubic curve;
    double start = 0;   // arc length at t = 0, from the spline's start
    double length = 0;
    int firstSub = 0;   // index of its first sub-interval in SplineCache::subs
    int subCount = 0;
    bool straight = false;  // a line (t is proportional to arc length)
    // Every point of the segment lies within `bulge` of the chord from its start to its end.
    D3 chord;
    double invChord2 = 0;
    double bulge = 0;
};

// A piece [t0, t1] of one segment, with its chord and how far the curve may stray from it.
struct SplineSub {
    double t0 = 0, t1 = 0;
    double start = 0;  // arc length at t0, from the spline's start
    double length = 0;
    D3 p0;             // curve at t0
    D3 chord;          // curve(t1) - curve(t0)
    double invChord2 = 0;
    double deviation = 0;  // upper bound of the distance from the curve to the chord
    D3 tangent0, tangent1;  // unit directions of travel at t0 and t1
    double turn = 0;        // angle between them, in radians
};

struct SplineCache {
    std::vector<SplineSegment> segments;
    std::vector<SplineSub> subs;
    std::vector<double> pointLength;  // arc length at each control point
    double total = 0;

    void build(const std::vector<Vec3>& points, SplineKind kind, bool closed);

    // Index, within its segment, of the sub-interval holding t, and of the first one ending at
    // or after t.
    int subAt(const SplineSegment& seg, double t) const;
    int subEndingAtOrAfter(const SplineSegment& seg, double t) const;
    // Arc length from the start to (segment, t).
    double lengthAt(int segment, double t) const;
    // Segment and parameter at an arc length (clamped to [0, total]).
    void locate(double s, int& segment, double& t) const;
    double nearestLength(D3 q) const;
};

// Integral of |P'| over [t0, t1] by 5-point Gauss-Legendre quadrature.
double arcLength(const Cubic& c, double t0, double t1);

}  // namespace qs
