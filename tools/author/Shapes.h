#pragma once
// Small helpers the families and pictures share: a seeded generator and points on circles.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace qs::author {

inline constexpr float kPiF = 3.14159265358979f;

class Random {
public:
    // Neighbouring seeds must not give shifted copies of one sequence, so the seed is mixed first.
    explicit Random(std::uint64_t seed) : state_(seed ^ 0x2545F4914F6CDD1DULL) { state_ = next() ^ next(); }
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Both ends included.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 40) / 16777216.0f; }
    bool coin(float p = 0.5f) { return uniform(0, 1) < p; }

private:
    std::uint64_t state_;
};

inline Vec2 polar(float r, float degrees, Vec2 c = {0, 0}) {
    float a = degrees * kPiF / 180;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// Corners of a regular polygon, the first at `rotation` degrees.
inline std::vector<Vec2> polygon(int corners, float r, float rotation = 90, Vec2 c = {0, 0}) {
    std::vector<Vec2> out;
    for (int i = 0; i < corners; ++i) out.push_back(polar(r, rotation + 360.0f * i / corners, c));
    return out;
}

}  // namespace qs::author
