#include "tools/author/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/FigureCheck.h"

namespace qs::author {

namespace {

// Rounds to a thousandth of a world unit, so points written to a file stay short; ends that
// coincide before a move still coincide after it.
float snap(float v) { return std::round(v * 1000.0f) / 1000.0f; }

}  // namespace

Bounds figureBounds(const LevelData& level) {
    const float inf = std::numeric_limits<float>::infinity();
    Bounds b{inf, -inf, inf, -inf};
    for (const TubeData& t : level.tubes) {
        for (Vec3 p : sampleTube(t)) {
            b.left = std::min(b.left, p.x - t.radius);
            b.right = std::max(b.right, p.x + t.radius);
            b.bottom = std::min(b.bottom, p.y - t.radius);
            b.top = std::max(b.top, p.y + t.radius);
        }
    }
    if (b.left > b.right) return {};
    return b;
}

float fitScale(const LevelData& level, float margin) {
    Bounds b = figureBounds(level);
    float w = 2 * kViewHalfWidth - 2 * margin, h = kViewTop - kViewBottom - 2 * margin;
    // The radius does not scale with the figure, so leave room for it.
    float r = 0;
    for (const TubeData& t : level.tubes) r = std::max(r, t.radius);
    float sx = (w - 2 * r) / std::max(1e-3f, b.width() - 2 * r);
    float sy = (h - 2 * r) / std::max(1e-3f, b.height() - 2 * r);
    return std::min(sx, sy);
}

void placeFigure(LevelData& level, float scale, float margin) {
    (void)margin;
    Bounds b = figureBounds(level);
    float cx = (b.left + b.right) / 2, cy = (b.bottom + b.top) / 2;
    float tx = 0, ty = (kViewBottom + kViewTop) / 2;
    auto move = [&](Vec3& p) {
        p.x = snap(tx + (p.x - cx) * scale);
        p.y = snap(ty + (p.y - cy) * scale);
    };
    for (TubeData& t : level.tubes)
        for (Vec3& p : t.points) move(p);
    for (auto& guide : level.guides)
        for (Vec3& p : guide) move(p);
}

bool fitFigure(LevelData& level, float margin) {
    Bounds b = figureBounds(level);
    bool inside = b.left >= -kViewHalfWidth + margin && b.right <= kViewHalfWidth - margin &&
                  b.bottom >= kViewBottom + margin && b.top <= kViewTop - margin;
    if (inside) return false;
    float scale = std::min(1.0f, fitScale(level, margin));
    placeFigure(level, scale * 0.999f, margin);
    return true;
}

}  // namespace qs::author
