/*
 * Paints shapes given as signed distance functions into premultiplied pictures. fill() takes a
 * shape's distance at pixel centres, turns it into coverage and blends the paint's colour over
 * what is there, while paintAll() overwrites. Distances can be joined with min, cut with max and
 * grown by subtracting a constant before they reach fill().
 */
#include "backends/gl/Raster.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
[[gnu::always_inline]] inline std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Source-over with premultiplied pixels. White at coverage 0.5 over opaque black gives a = 0.5, so
// each colour byte becomes 128 and alpha stays 255.
void blendOver(std::uint8_t* px, Color c, float coverage) {
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    float keep = 1 - a;
    px[0] = toByte(c.r * a + px[0] / 255.0f * keep);
    px[1] = toByte(c.g * a + px[1] / 255.0f * keep);
    px[2] = toByte(c.b * a + px[2] / 255.0f * keep);
    px[3] = toByte(a + px[3] / 255.0f * keep);
}
}  // namespace

Color Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    float a = p[3] / 255.0f;
    if (a <= 0) return {0, 0, 0, 0};
    return {p[0] / 255.0f / a, p[1] / 255.0f / a, p[2] / 255.0f / a, a};
}

namespace raster {

void fill(Picture& pic, const DistanceFn& shape, const PaintFn& paint, float x0, float y0, float x1, float y1) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max({0, pic.paintFrom, static_cast<int>(std::floor(y0))});
    int ix1 = std::min(pic.width, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min({pic.height, pic.paintTo, static_cast<int>(std::ceil(y1))});
    // Tiles whose centre is farther from the edge than the tile's half diagonal lie wholly
    // outside (skipped) or inside (no per-pixel distance). Sound because the distances are exact
    // or, for unions and cuts made with min and max, never larger than the true distance; so
    // where the tiles start (a band's first row) does not change a pixel.
    constexpr int kTile = 8;
    // Half the diagonal of an 8-pixel tile is about 5.66; the extra 0.5 is the half pixel over
    // which coverage fades out.
    const float reach = kTile * 0.7072f + 0.5f;
    for (int ty = iy0; ty < iy1; ty += kTile)
        for (int tx = ix0; tx < ix1; tx += kTile) {
            int ex = std::min(tx + kTile, ix1), ey = std::min(ty + kTile, iy1);
            float d = shape(0.5f * static_cast<float>(tx + ex), 0.5f * static_cast<float>(ty + ey));
            if (d > reach) continue;
            bool inside = d < -reach;
            for (int y = ty; y < ey; ++y)
                for (int x = tx; x < ex; ++x) {
                    float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                    // Coverage is 1 from half a pixel inside the edge, 0.5 on the edge and 0 from
                    // half a pixel outside.
                    float coverage = inside ? 1.0f : std::clamp(0.5f - shape(cx, cy), 0.0f, 1.0f);
                    if (coverage <= 0) continue;
                    blendOver(&pic.rgba[(static_cast<std::size_t>(y) * pic.width + x) * 4], paint(cx, cy), coverage);
                }
        }
}

// PointFn only points to the lambda, a temporary that lives until this call has returned.
void fill(Picture& pic, const DistanceFn& shape, Color color, float x0, float y0, float x1, float y1) {
    fill(pic, shape, [color](float, float) { return color; }, x0, y0, x1, y1);
}

void paintAll(Picture& pic, const PaintFn& paint) {
    for (int y = std::max(0, pic.paintFrom); y < std::min(pic.height, pic.paintTo); ++y)
        for (int x = 0; x < pic.width; ++x) {
            Color c = paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            std::uint8_t* p = &pic.rgba[(static_cast<std::size_t>(y) * pic.width + x) * 4];
            p[0] = toByte(c.r * c.a);
            p[1] = toByte(c.g * c.a);
            p[2] = toByte(c.b * c.a);
            p[3] = toByte(c.a);
        }
}

float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// abs() folds the box onto one corner. With halfW 20, halfH 10, radius 5 and a point 23 to the
// right of the centre, qx is 8 and qy is -5, so the result is 8 + 0 - 5 = 3.
float roundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    radius = std::min({radius, halfW, halfH});
    float qx = std::abs(x - cx) - (halfW - radius), qy = std::abs(y - cy) - (halfH - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

float capsule(float x, float y, Vec2 a, Vec2 b, float r) {
    float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
    float len2 = bx * bx + by * by;
    // The nearest place on the segment, held between its ends. When a equals b it is 0 and the
    // shape is a circle.
    float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(px - bx * t, py - by * t) - r;
}

float polygon(float x, float y, const std::vector<Vec2>& pts) {
    if (pts.size() < 3) return 1e9f;
    float best = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        Vec2 a = pts[j], b = pts[i];
        float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
        float len2 = ex * ex + ey * ey;
        float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0;
        best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
        // Even-odd test: flips for each edge crossed to the right of the point. The half-open
        // comparison counts a shared corner once and skips horizontal edges, so the division is
        // never by zero.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * ex) inside = !inside;
    }
    return inside ? -best : best;
}

std::vector<Vec2> star(Vec2 center, float outer, float inner, int points, float rotation) {
    std::vector<Vec2> pts;
    const float pi = 3.14159265f;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        // Starts straight up and goes counter-clockwise, outer and inner corners in turn; with 5
        // points the step is 36 degrees.
        float ang = rotation + pi / 2 + static_cast<float>(i) * pi / static_cast<float>(points);
        pts.push_back({center.x + r * std::cos(ang), center.y + r * std::sin(ang)});
    }
    return pts;
}

}  // namespace raster
}  // namespace qs
