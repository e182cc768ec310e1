#pragma once
// How the build stores the font atlas: each pixel as its difference (mod 256) from a prediction
// out of the pixels left of, above and above-left of it (left + above - above-left, clamped to
// 0..255). A distance field changes smoothly, so most differences are 0 or near it and the
// program's download compresses about a quarter smaller than with the plain values. The font
// baker encodes; the game decodes once, in place, before the atlas is first used.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qs::atlas {

// The prediction for pixel (x, y) from pixels already in plain values (those before it in row
// order); outside the picture counts as 0.
inline int predicted(const std::uint8_t* pixels, int width, int x, int y) {
    const std::size_t w = static_cast<std::size_t>(width);
    const int left = x > 0 ? pixels[y * w + x - 1] : 0;
    const int above = y > 0 ? pixels[(y - 1) * w + x] : 0;
    const int corner = x > 0 && y > 0 ? pixels[(y - 1) * w + x - 1] : 0;
    return std::clamp(left + above - corner, 0, 255);
}

// Plain values to differences, in place (last pixel first, so each prediction reads plain values).
inline void encode(std::uint8_t* pixels, int width, int height) {
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            std::uint8_t& p = pixels[static_cast<std::size_t>(y) * width + x];
            p = static_cast<std::uint8_t>(p - predicted(pixels, width, x, y));
        }
}

// Differences to plain values, in place (first pixel first). The same prediction as
// `predicted`, written out by row so the start-up decode has no call or edge test per pixel
// (the size-optimised build calls std::clamp out of line).
inline void decode(std::uint8_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t x = 1; x < w; ++x) pixels[x] = static_cast<std::uint8_t>(pixels[x] + pixels[x - 1]);
    for (int y = 1; y < height; ++y) {
        std::uint8_t* row = pixels + static_cast<std::size_t>(y) * w;
        const std::uint8_t* above = row - w;
        row[0] = static_cast<std::uint8_t>(row[0] + above[0]);
        for (std::size_t x = 1; x < w; ++x) {
            int guess = row[x - 1] + above[x] - above[x - 1];
            guess = guess < 0 ? 0 : guess > 255 ? 255 : guess;
            row[x] = static_cast<std::uint8_t>(row[x] + guess);
        }
    }
}

}  // namespace qs::atlas
