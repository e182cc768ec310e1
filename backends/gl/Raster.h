#pragma once
// A small anti-aliased painter for the pictures the game makes in code (backgrounds, icons, the
// pencil). Pixels are premultiplied RGBA8, rows stored bottom to top (y up, like the screen), so
// a picture uploads to a texture as it is and blends with (ONE, ONE_MINUS_SRC_ALPHA).
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace qs {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, bottom row first
    // The rows the painter writes, [paintFrom, paintTo): a picture can be painted a band at a time,
    // each band exactly as the whole painting would leave it. Every row by default.
    int paintFrom = 0, paintTo = 1 << 30;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    // Straight (not premultiplied) colour at a pixel; transparent outside.
    Color at(int x, int y) const;
};

// A function of a point, borrowed for the length of one call (the painter calls it for every
// pixel and keeps nothing): a lambda or a plain function, neither copied nor stored. The pictures
// are drawn with many small lambdas; a std::function would carry copying code and type
// information for each of them into the program.
template <class R>
class PointFn {
public:
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, PointFn>, int> = 0>
    PointFn(const F& f) {
        if constexpr (std::is_function_v<F>) {
            target_.fn = f;
            call_ = [](Target t, float x, float y) -> R { return t.fn(x, y); };
        } else {
            target_.object = &f;
            call_ = [](Target t, float x, float y) -> R { return (*static_cast<const F*>(t.object))(x, y); };
        }
    }
    R operator()(float x, float y) const { return call_(target_, x, y); }

private:
    union Target {
        const void* object;
        R (*fn)(float, float);
    };
    Target target_{};
    R (*call_)(Target, float, float) = nullptr;
};

// Signed distance in pixels from a point to a shape: negative inside.
using DistanceFn = PointFn<float>;
// Colour at a point, straight alpha.
using PaintFn = PointFn<Color>;

namespace raster {

// Composites paint over the picture where the shape covers it (one pixel of soft edge).
// Only pixels inside [x0, x1) x [y0, y1) are visited.
void fill(Picture& pic, const DistanceFn& shape, const PaintFn& paint, float x0, float y0, float x1, float y1);
void fill(Picture& pic, const DistanceFn& shape, Color color, float x0, float y0, float x1, float y1);
// Paints every pixel of the rows being painted (a background), replacing what was there.
void paintAll(Picture& pic, const PaintFn& paint);

// Distance functions.
float circle(float x, float y, float cx, float cy, float r);
float roundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float capsule(float x, float y, Vec2 a, Vec2 b, float r);
// A closed polygon (any winding, may be concave).
float polygon(float x, float y, const std::vector<Vec2>& pts);
std::vector<Vec2> star(Vec2 center, float outer, float inner, int points, float rotation);

// These run per pixel inside the painters' colour functions: always inlined, so a palette
// constant such as rgb(0x1e2a44) folds away even in a build made for size.
[[gnu::always_inline]] inline Color mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
[[gnu::always_inline]] inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Hexadecimal RGB, for readable palettes: rgb(0x1e2a44).
[[gnu::always_inline]] inline Color rgb(std::uint32_t hex, float alpha = 1) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

}  // namespace raster
}  // namespace qs
