#include "runtime/splines/SplineCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qs {

namespace {

// Sub-intervals per curved segment: at least enough that the chord bounds prune well, more
// where the speed along the curve changes fast (tight turns), so the arc-length table stays
// exact there too.
constexpr int kCurvedSubs = 8;
constexpr int kMaxSplits = 3;  // each of the 8 may be halved this often: at most 64
constexpr double kLengthTolerance = 1e-10;  // relative, per sub-interval
// Points closer than this count as the same point.
constexpr double kSamePoint = 1e-9;

Cubic line(D3 p1, D3 p2) { return {D3{}, D3{}, p2 - p1, p1}; }

D3 unitOr(D3 v, D3 fallback) {
    double l = std::sqrt(norm2(v));
    return l > 1e-300 ? v * (1 / l) : fallback;
}

// Squared distance from q to the segment a + u * ab, u in [0, 1]; `u` receives the parameter.
double chordDistance2(D3 q, D3 a, D3 ab, double invAb2, double& u) {
    D3 w = q - a;
    u = std::clamp(dot(w, ab) * invAb2, 0.0, 1.0);
    return norm2(w - ab * u);
}

double distanceToChord(D3 q, D3 a, D3 ab, double invAb2) {
    double u;
    return std::sqrt(chordDistance2(q, a, ab, invAb2, u));
}

// Centripetal Catmull-Rom segment from p1 to p2 as a cubic on t in [0, 1]. The knot spacing is
// the square root of the chord length, which keeps the curve free of cusps and self-loops; the
// tangents below are those of that parametrisation, rescaled to the unit interval.
Cubic centripetal(D3 p0, D3 p1, D3 p2, D3 p3) {
    double c12 = std::sqrt(norm2(p2 - p1));
    if (c12 < kSamePoint) return {D3{}, D3{}, D3{}, p1};
    // A missing or coincident neighbour is replaced by the mirror image of the far point.
    if (norm2(p1 - p0) < kSamePoint * kSamePoint) p0 = p1 * 2 - p2;
    if (norm2(p3 - p2) < kSamePoint * kSamePoint) p3 = p2 * 2 - p1;
    double d01 = std::sqrt(std::sqrt(norm2(p1 - p0)));
    double d12 = std::sqrt(c12);
    double d23 = std::sqrt(std::sqrt(norm2(p3 - p2)));
    D3 m1 = ((p1 - p0) * (1 / d01) - (p2 - p0) * (1 / (d01 + d12)) + (p2 - p1) * (1 / d12)) * d12;
    D3 m2 = ((p2 - p1) * (1 / d12) - (p3 - p1) * (1 / (d12 + d23)) + (p3 - p2) * (1 / d23)) * d12;
    Cubic c;
    c.a = p1 * 2 - p2 * 2 + m1 + m2;
    c.b = p1 * -3 + p2 * 3 - m1 * 2 - m2;
    c.c = m1;
    c.d = p1;
    return c;
}

}  // namespace

double arcLength(const Cubic& c, double t0, double t1) {
    static constexpr double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                    0.9061798459386640};
    static constexpr double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                    0.4786286704993665, 0.2369268850561891};
    double half = (t1 - t0) / 2, mid = (t0 + t1) / 2, sum = 0;
    for (int i = 0; i < 5; ++i) sum += w[i] * std::sqrt(norm2(c.velocity(mid + half * x[i])));
    return sum * half;
}

void SplineCache::build(const std::vector<Vec3>& points, SplineKind kind, bool closed) {
    segments.clear();
    subs.clear();
    pointLength.assign(points.size(), 0.0);
    total = 0;
    const int n = static_cast<int>(points.size());
    if (n < 2) return;
    auto pt = [&](int i) { return D3(points[static_cast<std::size_t>(((i % n) + n) % n)]); };
    const int count = closed ? n : n - 1;
    segments.reserve(static_cast<std::size_t>(count));
    subs.reserve(static_cast<std::size_t>(count) * kCurvedSubs);
    for (int i = 0; i < count; ++i) {
        SplineSegment seg;
        D3 p1 = pt(i), p2 = pt(i + 1);
        if (kind == SplineKind::Linear) {
            seg.curve = line(p1, p2);
        } else {
            D3 p0 = (closed || i > 0) ? pt(i - 1) : p1 * 2 - p2;
            D3 p3 = (closed || i + 2 < n) ? pt(i + 2) : p2 * 2 - p1;
            seg.curve = centripetal(p0, p1, p2, p3);
        }
        double scale = std::sqrt(norm2(seg.curve.c)) + 1e-300;
        seg.straight = std::sqrt(norm2(seg.curve.a)) + std::sqrt(norm2(seg.curve.b)) <= 1e-12 * scale;
        seg.start = total;
        seg.firstSub = static_cast<int>(subs.size());

        // The parameter ranges of the sub-intervals, split until the quadrature agrees with
        // itself on the two halves; each range keeps the length measured over it.
        struct Range {
            double t0, t1, length;
        };
        std::array<Range, (kCurvedSubs << kMaxSplits)> ranges;
        std::size_t rangeCount = 0;
        if (seg.straight) {
            ranges[rangeCount++] = {0, 1, std::sqrt(norm2(seg.curve.at(1) - seg.curve.at(0)))};
        } else {
            auto split = [&](auto&& self, double a, double b, double whole, int depth) -> void {
                if (depth >= kMaxSplits) {
                    ranges[rangeCount++] = {a, b, whole};
                    return;
                }
                double m = (a + b) / 2;
                double left = arcLength(seg.curve, a, m), right = arcLength(seg.curve, m, b);
                if (std::abs(whole - (left + right)) <= kLengthTolerance * (left + right + 1e-300)) {
                    ranges[rangeCount++] = {a, b, whole};
                    return;
                }
                self(self, a, m, left, depth + 1);
                self(self, m, b, right, depth + 1);
            };
            for (int k = 0; k < kCurvedSubs; ++k) {
                double a = double(k) / kCurvedSubs, b = double(k + 1) / kCurvedSubs;
                split(split, a, b, arcLength(seg.curve, a, b), 0);
            }
        }
        seg.subCount = static_cast<int>(rangeCount);

        double s = total;
        const D3 fallback = seg.curve.c;
        for (std::size_t r = 0; r < rangeCount; ++r) {
            const Range& range = ranges[r];
            SplineSub sub;
            sub.t0 = range.t0;
            sub.t1 = range.t1;
            sub.start = s;
            sub.p0 = seg.curve.at(sub.t0);
            D3 p1s = seg.curve.at(sub.t1);
            sub.chord = p1s - sub.p0;
            double c2 = norm2(sub.chord);
            sub.invChord2 = c2 > 0 ? 1 / c2 : 0;
            sub.length = seg.straight ? std::sqrt(c2) : range.length;
            if (!seg.straight) {
                // |curve - chord| <= h^2 / 8 * max |P''|; P'' is affine, so its norm peaks at an end.
                double h = sub.t1 - sub.t0;
                double acc = std::max(std::sqrt(norm2(seg.curve.acceleration(sub.t0))),
                                      std::sqrt(norm2(seg.curve.acceleration(sub.t1))));
                sub.deviation = h * h / 8 * acc * (1 + 1e-9) + 1e-12 * scale;
            }
            sub.tangent0 = unitOr(seg.curve.velocity(sub.t0), unitOr(sub.chord, unitOr(fallback, D3{1, 0, 0})));
            sub.tangent1 = unitOr(seg.curve.velocity(sub.t1), sub.tangent0);
            sub.turn = std::acos(std::clamp(dot(sub.tangent0, sub.tangent1), -1.0, 1.0));
            s += sub.length;
            subs.push_back(sub);
        }
        seg.length = s - total;
        seg.chord = seg.curve.at(1) - seg.curve.d;
        double sc2 = norm2(seg.chord);
        seg.invChord2 = sc2 > 0 ? 1 / sc2 : 0;
        for (int k = seg.firstSub; k < seg.firstSub + seg.subCount; ++k) {
            const SplineSub& sub = subs[static_cast<std::size_t>(k)];
            double far = std::max(distanceToChord(sub.p0, seg.curve.d, seg.chord, seg.invChord2),
                                  distanceToChord(sub.p0 + sub.chord, seg.curve.d, seg.chord, seg.invChord2));
            seg.bulge = std::max(seg.bulge, far + sub.deviation);
        }
        seg.bulge = seg.bulge * (1 + 1e-9) + 1e-12 * scale;
        total = s;
        pointLength[static_cast<std::size_t>(i)] = seg.start;
        segments.push_back(seg);
    }
    if (!closed) pointLength[static_cast<std::size_t>(n - 1)] = total;
}

int SplineCache::subAt(const SplineSegment& seg, double t) const {
    auto first = subs.begin() + seg.firstSub, last = first + seg.subCount;
    auto it = std::upper_bound(first, last, t, [](double v, const SplineSub& b) { return v < b.t0; });
    return static_cast<int>(std::max<std::ptrdiff_t>(0, (it - first) - 1));
}

int SplineCache::subEndingAtOrAfter(const SplineSegment& seg, double t) const {
    auto first = subs.begin() + seg.firstSub, last = first + seg.subCount;
    auto it = std::lower_bound(first, last, t, [](const SplineSub& b, double v) { return b.t1 < v; });
    return static_cast<int>(std::min<std::ptrdiff_t>(seg.subCount - 1, it - first));
}

double SplineCache::lengthAt(int segment, double t) const {
    const SplineSegment& seg = segments[static_cast<std::size_t>(segment)];
    t = std::clamp(t, 0.0, 1.0);
    if (seg.straight) return seg.start + t * seg.length;
    const SplineSub& sub = subs[static_cast<std::size_t>(seg.firstSub + subAt(seg, t))];
    return sub.start + arcLength(seg.curve, sub.t0, t);
}

void SplineCache::locate(double s, int& segment, double& t) const {
    segment = 0;
    t = 0;
    if (segments.empty()) return;
    s = std::clamp(s, 0.0, total);
    // The last segment starting at or before s; zero-length segments before it are skipped.
    auto it = std::upper_bound(segments.begin(), segments.end(), s,
                               [](double v, const SplineSegment& g) { return v < g.start; });
    segment = static_cast<int>(std::max<std::ptrdiff_t>(0, (it - segments.begin()) - 1));
    const SplineSegment& seg = segments[static_cast<std::size_t>(segment)];
    if (seg.length <= 0) {
        t = s > seg.start ? 1 : 0;
        return;
    }
    double r = s - seg.start;
    if (seg.straight) {
        t = std::clamp(r / seg.length, 0.0, 1.0);
        return;
    }
    auto first = subs.begin() + seg.firstSub, last = first + seg.subCount;
    auto sit = std::upper_bound(first, last, s, [](double v, const SplineSub& b) { return v < b.start; });
    const SplineSub& sub = *std::max(first, sit - 1);
    double want = s - sub.start;
    if (sub.length <= 0) {
        t = sub.t0;
        return;
    }
    // Newton on the arc length inside the sub-interval, kept inside it.
    double x = sub.t0 + (sub.t1 - sub.t0) * std::clamp(want / sub.length, 0.0, 1.0);
    for (int i = 0; i < 8; ++i) {
        double f = arcLength(seg.curve, sub.t0, x) - want;
        double v = std::sqrt(norm2(seg.curve.velocity(x)));
        if (v <= 1e-300) break;
        double next = std::clamp(x - f / v, sub.t0, sub.t1);
        if (std::abs(next - x) < 1e-15) {
            x = next;
            break;
        }
        x = next;
    }
    t = x;
}

namespace {

// Minimum of |P(t) - q|^2 over [t0, t1] of a sub-interval that is nearly straight; `u` is the
// fraction of the chord nearest to q, the starting guess.
double refine(const Cubic& c, D3 q, double t0, double t1, double u, double& tBest) {
    auto g = [&](double t) { return dot(c.at(t) - q, c.velocity(t)); };
    auto f = [&](double t) { return norm2(c.at(t) - q); };
    double g0 = g(t0), g1 = g(t1);
    if (g0 >= 0 || g1 <= 0) {
        // No minimum inside: the distance grows from one end (or has only a maximum inside).
        double f0 = f(t0), f1 = f(t1);
        if (g0 >= 0 && (g1 > 0 || f0 <= f1)) {
            tBest = t0;
            return f0;
        }
        tBest = t1;
        return f1;
    }
    double lo = t0, hi = t1, t = t0 + (t1 - t0) * u;
    for (int i = 0; i < 40; ++i) {
        D3 p = c.at(t) - q, v = c.velocity(t);
        double gt = dot(p, v);
        if (gt < 0) lo = t; else hi = t;
        double gp = norm2(v) + dot(p, c.acceleration(t));
        double next = gp > 0 ? t - gt / gp : (lo + hi) / 2;
        if (!(next > lo && next < hi)) next = (lo + hi) / 2;
        if (std::abs(next - t) < 1e-10 || hi - lo < 1e-10) {
            t = next;
            break;
        }
        t = next;
    }
    tBest = t;
    return f(t);
}

}  // namespace

double SplineCache::nearestLength(D3 q) const {
    const int count = static_cast<int>(segments.size());
    if (count == 0 || total <= 0) return 0;

    double best2 = std::numeric_limits<double>::infinity(), best = best2;
    int bestSeg = -1;
    double bestT = 0;
    auto offer = [&](int segIndex, double t, double d2) {
        if (d2 < best2 || (d2 == best2 && (segIndex < bestSeg || (segIndex == bestSeg && t < bestT)))) {
            best2 = d2;
            best = std::sqrt(d2);
            bestSeg = segIndex;
            bestT = t;
        }
    };
    // Lower bound of each segment: distance to its chord minus its bulge.
    double local[64];
    std::vector<double> heap;
    double* bound = local;
    if (count > 64) {
        heap.resize(static_cast<std::size_t>(count));
        bound = heap.data();
    }
    int first = 0;
    for (int i = 0; i < count; ++i) {
        const SplineSegment& seg = segments[static_cast<std::size_t>(i)];
        bound[i] = distanceToChord(q, seg.curve.d, seg.chord, seg.invChord2) - seg.bulge;
        if (bound[i] < bound[first]) first = i;
    }

    auto visitSegment = [&](int si) {
        const SplineSegment& seg = segments[static_cast<std::size_t>(si)];
        if (seg.length <= 0) {
            offer(si, 0, norm2(q - seg.curve.d));
            return;
        }
        const SplineSub* subsOf = &subs[static_cast<std::size_t>(seg.firstSub)];
        if (seg.straight) {
            double u;
            double d2 = chordDistance2(q, subsOf[0].p0, subsOf[0].chord, subsOf[0].invChord2, u);
            offer(si, u, d2);
            return;
        }
        // Each sub-interval's chord distance; refine the nearest chord first, then any other
        // whose bound (chord distance minus deviation) can still beat the best.
        double d2s[kCurvedSubs << kMaxSplits], us[kCurvedSubs << kMaxSplits];
        int nearest = 0;
        for (int k = 0; k < seg.subCount; ++k) {
            d2s[k] = chordDistance2(q, subsOf[k].p0, subsOf[k].chord, subsOf[k].invChord2, us[k]);
            if (d2s[k] < d2s[nearest]) nearest = k;
        }
        auto refineSub = [&](int k) {
            double t;
            double d2 = refine(seg.curve, q, subsOf[k].t0, subsOf[k].t1, us[k], t);
            offer(si, t, d2);
        };
        refineSub(nearest);
        for (int k = 0; k < seg.subCount; ++k) {
            if (k == nearest) continue;
            double reach = best + subsOf[k].deviation;
            if (d2s[k] <= reach * reach) refineSub(k);
        }
    };

    visitSegment(first);
    for (int i = 0; i < count; ++i)
        if (i != first && bound[i] <= best) visitSegment(i);
    return bestSeg < 0 ? 0 : lengthAt(bestSeg, bestT);
}

}  // namespace qs
