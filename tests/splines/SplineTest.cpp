// Splines measured by arc length: exact lengths of straight shapes, Catmull-Rom through its
// points without loops, position and percent agreeing, and the nearest percent against a dense
// brute-force search.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/splines.h"

namespace qs {
namespace {

struct Shape {
    const char* name;
    Spline spline;
};

// Curved, sharp-cornered and self-approaching shapes; the nearest-point search must find the
// global minimum on every one of them.
std::vector<Shape> testShapes() {
    std::vector<Shape> shapes;
    shapes.push_back({"wave", Spline({{0, 0, 0}, {2, 3, 0}, {4, -1, 0}, {6, 2, 0}, {8, 0, 0}})});
    shapes.push_back({"hairpin", Spline({{0, 0, 0}, {6, 0, 0}, {0, 0.4f, 0}, {6, 0.8f, 0}})});
    shapes.push_back({"closed blob", Spline({{0, 0, 0}, {4, 0, 0}, {5, 3, 0}, {1, 4, 0}}, SplineKind::CatmullRom, true)});
    shapes.push_back({"zigzag", Spline({{0, 0, 0}, {1, 3, 0}, {2, 0, 0}, {3, 3, 0}, {4, 0, 0}}, SplineKind::Linear)});
    shapes.push_back({"uneven spacing", Spline({{0, 0, 0}, {0.1f, 0.1f, 0}, {5, 0, 0}, {5.2f, 3, 0}, {-1, 2.5f, 0}})});
    std::vector<Vec3> spiral;
    for (int i = 0; i < 12; ++i) {
        float a = i * 0.9f, r = 0.5f + 0.35f * i;
        spiral.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    shapes.push_back({"spiral", Spline(spiral)});
    shapes.push_back({"out of plane", Spline({{0, 0, 0}, {1, 1, 1}, {2, 0, 2}, {1, -1, 3}})});
    return shapes;
}

TEST(Spline, StraightShapesHaveExactLengths) {
    struct Case {
        const char* name;
        Spline spline;
        double length;
    };
    std::vector<Case> cases = {
        {"polyline", Spline({{0, 0, 0}, {3, 4, 0}, {3, 10, 0}}, SplineKind::Linear), 11},
        {"closed square", Spline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, SplineKind::Linear, true), 8},
        {"even curve points on a line", Spline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), 3},
        {"uneven curve points on a line", Spline({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {5.5f, 0, 0}}), 5.5},
        {"two curve points", Spline({{1, 1, 0}, {1, -4, 0}}), 5},
        {"diagonal in space", Spline({{0, 0, 0}, {1, 2, 2}}, SplineKind::Linear), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.spline.length(), c.length, 1e-9 * c.length);
        EXPECT_NEAR(c.spline.length(0.25, 0.75), c.length / 2, 1e-9 * c.length);
        EXPECT_NEAR(c.spline.length(0.75, 0.25), c.length / 2, 1e-9 * c.length);
    }
    // Percent is arc length: a quarter of the polyline is 2.75 units along its first leg.
    Spline poly({{0, 0, 0}, {3, 4, 0}, {3, 10, 0}}, SplineKind::Linear);
    Vec3 q = poly.position(0.25);
    EXPECT_NEAR(q.x, 3 * 2.75 / 5, 1e-5);
    EXPECT_NEAR(q.y, 4 * 2.75 / 5, 1e-5);
    EXPECT_NEAR(poly.pointPercent(1), 5.0 / 11, 1e-9);
}

TEST(Spline, CatmullRomPassesThroughItsPoints) {
    for (const Shape& s : testShapes()) {
        SCOPED_TRACE(s.name);
        const Spline& sp = s.spline;
        EXPECT_EQ(sp.pointPercent(0), 0);
        if (!sp.closed()) {
            EXPECT_EQ(sp.pointPercent(sp.pointCount() - 1), 1);
        }
        double previous = -1;
        for (int i = 0; i < sp.pointCount(); ++i) {
            double p = sp.pointPercent(i);
            EXPECT_GT(p, previous);
            previous = p;
            EXPECT_LT(distance(sp.position(p), sp.point(i)), 1e-5) << "point " << i;
        }
    }
}

// Dense chord sums converge on the arc length; equal percent steps cover equal lengths.
TEST(Spline, PercentRunsAlongArcLength) {
    for (const Shape& s : testShapes()) {
        SCOPED_TRACE(s.name);
        const Spline& sp = s.spline;
        const int n = 4000;
        double sum = 0, longest = 0;
        Vec3 prev = sp.position(0);
        for (int i = 1; i <= n; ++i) {
            Vec3 p = sp.position(double(i) / n);
            double step = distance(prev, p);
            sum += step;
            longest = std::max(longest, step);
            prev = p;
        }
        double L = sp.length();
        EXPECT_NEAR(sum, L, 2e-4 * L);
        // A chord is never longer than its arc: no step of percent jumps ahead (float output
        // allows a few 1e-7 units).
        EXPECT_LT(longest, L / n + 2e-6);
        EXPECT_NEAR(sp.length(0, 0.3) + sp.length(0.3, 1), L, 1e-9 * L);
    }
}

bool segmentsCross(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    auto side = [](Vec3 p, Vec3 q, Vec3 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Sharp turns and unevenly spaced points are where other parametrisations make cusps and
// loops. The curve must neither cross itself nor stall.
TEST(Spline, SharpTurnsMakeNoLoopsOrCusps) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        // A needle-thin lopsided spike may have its two sides touch just below the tip (the
        // segments cross each other, neither crosses itself); every other turn must be clean.
        bool sidesMayTouch = false;
    };
    std::vector<Case> cases = {
        {"near reversal", {{0, 0, 0}, {5, 0, 0}, {0, 0.3f, 0}}},
        {"close pair then far", {{0, 0, 0}, {4, 0, 0}, {4.05f, 0.05f, 0}, {0, 1, 0}}},
        {"acute zigzag", {{0, 0, 0}, {3, 0, 0}, {0.5f, 1, 0}, {3.5f, 2, 0}, {0, 2.4f, 0}}},
        {"right angles", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {4, 2, 0}, {4, 0.2f, 0}}},
        {"needle spike", {{0, 0, 0}, {2, 0, 0}, {2.1f, 4, 0}, {2.2f, 0, 0}, {4, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline sp(c.points);
        auto crossesItself = [&](double from, double to) {
            const int n = 500;
            std::vector<Vec3> line;
            for (int i = 0; i <= n; ++i) line.push_back(sp.position(from + (to - from) * i / n));
            for (int i = 0; i + 1 < n; ++i)
                for (int j = i + 2; j < n; ++j)
                    if (segmentsCross(line[i], line[i + 1], line[j], line[j + 1])) return true;
            return false;
        };
        for (int k = 0; k + 1 < sp.pointCount(); ++k)
            EXPECT_FALSE(crossesItself(sp.pointPercent(k), sp.pointPercent(k + 1))) << "segment " << k;
        for (int k = 1; k + 1 < sp.pointCount(); ++k) {
            // No loop around the turn at point k: the ends of the two segments meeting there.
            double before = sp.pointPercent(k) - sp.pointPercent(k - 1), after = sp.pointPercent(k + 1) - sp.pointPercent(k);
            if (!c.sidesMayTouch) {
                EXPECT_FALSE(crossesItself(sp.pointPercent(k) - 0.2 * before, sp.pointPercent(k) + 0.2 * after))
                    << "at point " << k;
            }
            // No cusp: however finely the turn is sampled, the direction of travel never flips.
            double apex = sp.pointPercent(k), span = 1e-3;
            Vec3 a = sp.position(apex - span), b = sp.position(apex - span / 2);
            for (int i = 0; i <= 400; ++i) {
                Vec3 c2 = sp.position(apex - span / 2 + span * i / 400);
                if (distance(b, c2) < 1e-6f) continue;
                EXPECT_GT(dot(normalized(b - a), normalized(c2 - b)), -0.5f) << "at point " << k;
                a = b;
                b = c2;
            }
        }
    }
}

// Brute force: every one of `samples` points, then a golden-section polish around the best.
double bruteNearest(const Spline& sp, Vec3 q, int samples) {
    int best = 0;
    float bestD = INFINITY;
    for (int i = 0; i <= samples; ++i) {
        float d = distance(sp.position(double(i) / samples), q);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    double lo = std::max(0.0, double(best - 1) / samples), hi = std::min(1.0, double(best + 1) / samples);
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int k = 0; k < 60; ++k) {
        double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (distance(sp.position(a), q) < distance(sp.position(b), q)) hi = b; else lo = a;
    }
    return (lo + hi) / 2;
}

TEST(Spline, NearestPercentAgreesWithDenseSearch) {
    std::mt19937 rng(7);
    for (const Shape& s : testShapes()) {
        SCOPED_TRACE(s.name);
        const Spline& sp = s.spline;
        const double L = sp.length();
        Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (Vec3 p : sp.points()) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        std::uniform_real_distribution<float> ux(lo.x - 2, hi.x + 2), uy(lo.y - 2, hi.y + 2), uz(lo.z - 1, hi.z + 1);
        for (int i = 0; i < 100; ++i) {
            Vec3 q{ux(rng), uy(rng), uz(rng)};
            double ours = sp.nearestPercent(q);
            double brute = bruteNearest(sp, q, 2500);
            float dOurs = distance(sp.position(ours), q), dBrute = distance(sp.position(brute), q);
            // Never a worse point than the brute force finds...
            ASSERT_LE(dOurs, dBrute + 1e-5 * L) << "query " << q.x << "," << q.y << "," << q.z;
            // ...and the same place, unless two places are equally near.
            if (std::abs(ours - brute) > 1e-4) {
                EXPECT_NEAR(dOurs, dBrute, 1e-5 * L);
            }
        }
    }
}

TEST(Spline, NearestPercentOfPointsOnTheCurveIsTheirOwn) {
    for (const Shape& s : testShapes()) {
        SCOPED_TRACE(s.name);
        for (int i = 0; i <= 50; ++i) {
            double p = i / 50.0;
            double back = s.spline.nearestPercent(s.spline.position(p));
            // A closed curve's start and end are one point.
            if (s.spline.closed() && (p == 0 || p == 1)) {
                EXPECT_TRUE(back < 1e-5 || back > 1 - 1e-5);
                continue;
            }
            EXPECT_NEAR(back, p, 1e-5);
        }
    }
}

TEST(Spline, DegenerateShapesGiveSafeValues) {
    Spline empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.position(0.5), (Vec3{}));
    EXPECT_EQ(empty.nearestPercent({1, 2, 3}), 0);
    EXPECT_TRUE(empty.samples(0, 1).empty());

    Spline one({{1, 2, 0}});
    EXPECT_EQ(one.length(), 0);
    EXPECT_EQ(one.position(0.7), (Vec3{1, 2, 0}));

    // Repeated points make a zero-length segment; everything stays finite.
    Spline repeated({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    EXPECT_NEAR(repeated.pointPercent(1), repeated.pointPercent(2), 1e-12);
    for (int i = 0; i <= 20; ++i) {
        Vec3 p = repeated.position(i / 20.0), t = repeated.tangent(i / 20.0);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(t.x) && std::isfinite(t.y));
    }
    Vec3 q{2.5f, 0, 0};
    EXPECT_LE(distance(repeated.position(repeated.nearestPercent(q)), q), 0.5f + 1e-4f);

    // Out-of-range and NaN percents clamp.
    Spline line({{0, 0, 0}, {4, 0, 0}}, SplineKind::Linear);
    EXPECT_EQ(line.position(-1), (Vec3{0, 0, 0}));
    EXPECT_EQ(line.position(7), (Vec3{4, 0, 0}));
    EXPECT_EQ(line.position(NAN), (Vec3{0, 0, 0}));
    EXPECT_EQ(line.pointPercent(5), 0);
}

TEST(Spline, EveryChangeBumpsTheVersion) {
    Spline sp({{0, 0, 0}, {1, 0, 0}});
    std::uint64_t v = sp.version();
    sp.setPoint(1, {2, 0, 0});
    EXPECT_GT(sp.version(), v);
    EXPECT_NEAR(sp.length(), 2, 1e-9);
    v = sp.version();
    sp.setPoint(9, {5, 5, 5});  // out of range: no change
    EXPECT_EQ(sp.version(), v);
    sp.addPoint({2, 2, 0});
    EXPECT_GT(sp.version(), v);
    EXPECT_NEAR(sp.position(1).y, 2, 1e-6);
    v = sp.version();
    // Assigning a whole new shape is a change too, whatever the other spline's own count.
    Spline watched({{0, 0, 0}, {9, 0, 0}});
    for (int i = 0; i < 10; ++i) watched.setPoint(1, {9.0f + i, 0, 0});
    std::uint64_t before = watched.version();
    watched = sp;
    EXPECT_GT(watched.version(), before);
    EXPECT_NEAR(watched.length(), sp.length(), 1e-12);
    before = watched.version();
    watched = Spline({{0, 0, 0}, {1, 0, 0}});
    EXPECT_GT(watched.version(), before);
    EXPECT_NEAR(watched.length(), 1, 1e-12);
    sp.setKind(SplineKind::Linear);
    EXPECT_GT(sp.version(), v);
    EXPECT_NEAR(sp.length(), 4, 1e-9);
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

// A copy (a figure's outline tube) measures with the tables of the spline it copied until
// either of them changes shape; then each has its own, and each answers for its own shape.
TEST(Spline, CopiesShareTablesUntilOneChanges) {
    Spline a({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, SplineKind::CatmullRom);
    Spline b = a;
    Spline c;
    c = a;
    EXPECT_EQ(&a.cache(), &b.cache());
    EXPECT_EQ(&a.cache(), &c.cache());
    double length = a.length();
    b.setPoint(2, {4, 0, 0});
    EXPECT_NE(&a.cache(), &b.cache());
    EXPECT_DOUBLE_EQ(a.length(), length);
    EXPECT_DOUBLE_EQ(c.length(), length);
    EXPECT_GT(b.length(), length + 1);
    Spline d(std::move(b));
    EXPECT_GT(d.length(), length + 1);
}

}  // namespace
}  // namespace qs
