// Tubes one place apart in the draw list stay apart in the depth buffer, so their ties break.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "backends/gl/TubeDepth.h"

namespace qs {
namespace {

// The value a 24-bit depth buffer keeps for world depth z under the world projection, worked
// out in single precision as the pipeline does.
std::int64_t depth24(float z) {
    float ndc = z / kWorldDepth;
    float window = ndc * 0.5f + 0.5f;
    return std::llround(static_cast<double>(window) * ((1 << 24) - 1));
}

TEST(TubeDepth, EachLaterTubeLandsNearerInA24BitDepthBuffer) {
    // Surfaces of opaque tubes near the figure's plane and of see-through ones behind them, for
    // draw lists longer than the largest figure's (two tubes per figure tube, and the hints).
    for (float base : {0.0f, kSeeThroughBehind}) {
        for (float z = base - 0.5f; z <= base + 0.5f; z += 0.0173f) {
            for (int order = 0; order < 200; ++order) {
                const float here = z - kTubeDepthStep * static_cast<float>(order);
                const float next = z - kTubeDepthStep * static_cast<float>(order + 1);
                ASSERT_LT(depth24(next), depth24(here)) << "z " << z << ", place " << order;
            }
        }
    }
}

}  // namespace
}  // namespace qs
