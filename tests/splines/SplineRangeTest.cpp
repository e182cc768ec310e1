// Curves with coordinates far beyond any figure: piece counts that overflow int are capped,
// not cast, so the curve still gets its finest polyline.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/splines.h"

namespace qs {
namespace {

TEST(SplineRange, HugeCoordinatesGiveTheMostPiecesNotOne) {
    Spline huge({{0, 0, 0}, {1, 1e20f, 0}, {2, 0, 0}}, SplineKind::CatmullRom);
    const std::vector<Vec3> line = huge.polyline(0.001f);
    // Two curved segments at the cap of 256 pieces each, plus the first point.
    EXPECT_EQ(line.size(), 2u * 256 + 1);
    for (const Vec3& p : line) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    const std::vector<Spline::Sample> samples = huge.samples(0, 1);
    EXPECT_GE(samples.size(), 2u);
}

}  // namespace
}  // namespace qs
