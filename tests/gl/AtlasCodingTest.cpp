// The font atlas's stored form: decoding gives back exactly the baked values, and a smooth
// distance field turns into differences that are nearly all zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "backends/gl/AtlasCoding.h"

namespace qs {
namespace {

std::vector<std::uint8_t> roundTrip(std::vector<std::uint8_t> pixels, int w, int h) {
    atlas::encode(pixels.data(), w, h);
    atlas::decode(pixels.data(), w, h);
    return pixels;
}

TEST(AtlasCoding, DecodingGivesBackEveryPixelOfAnyPicture) {
    std::uint32_t s = 12345;
    auto noise = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(s >> 24);
    };
    struct Case {
        int w, h;
        bool random;
    };
    // Single rows and columns have no corner neighbour; extremes test the clamp and the wrap.
    for (const Case c : {Case{1, 1, true}, Case{7, 1, true}, Case{1, 9, true}, Case{16, 12, true}, Case{16, 12, false}}) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.w) * c.h);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = c.random ? noise() : (i % 3 ? 255 : 0);
        EXPECT_EQ(roundTrip(pixels, c.w, c.h), pixels) << c.w << "x" << c.h << (c.random ? " random" : " stripes");
    }
}

TEST(AtlasCoding, ASmoothDistanceFieldCodesToMostlyZeros) {
    const int w = 64, h = 64;
    std::vector<std::uint8_t> pixels(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x - 32.0f, y - 32.0f) - 20.0f;  // a ring's outline at radius 20
            pixels[y * w + x] = static_cast<std::uint8_t>(std::clamp(128.0f - 25.0f * d, 0.0f, 255.0f));
        }
    std::vector<std::uint8_t> coded = pixels;
    atlas::encode(coded.data(), w, h);
    int small = 0;
    for (std::uint8_t v : coded) small += (v <= 2 || v >= 254) ? 1 : 0;
    EXPECT_GT(small, w * h * 8 / 10);
    atlas::decode(coded.data(), w, h);
    EXPECT_EQ(coded, pixels);
}

}  // namespace
}  // namespace qs
