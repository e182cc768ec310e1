/*
 * Paints in code the pictures the game asks for by name: backgrounds, pointers, interface shapes,
 * icons and small artwork. make() leads a name to one painting function, which combines distance
 * functions and fills a Picture layer by layer, later layers over earlier ones. A background can
 * also be painted in bands: blankBackground() gives the empty picture and paintBackgroundRows()
 * repeats the whole drawing clipped to some rows, so the bands add up to what make() gives.
 * names() and make() have to agree on the fixed names, while both take the icons from iconTable().
 */
#include "backends/gl/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace qs::sprites {

namespace {

using namespace raster;
constexpr float kPi = 3.14159265f;

// A repeatable stream of numbers for scattered details (snowflakes, clouds, dots).
struct Scatter {
    // Must not start at 0, since the shifts and xors would then give 0 for ever.
    std::uint32_t s;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits over 2^24: a float holds them exactly, and the result lies in [0, 1).
        return static_cast<float>(s & 0xffffff) / static_cast<float>(0x1000000);
    }
};

// A point is inside the union when it is inside any part, so the smallest distance wins. Deep
// inside overlapping parts the depth is understated, which the tile test in fill() allows. The
// list must not be empty.
float unionOf(std::initializer_list<float> d) { return std::min(d); }
// v modulo a period, for the coordinates of pixel centres (0 or more, whole or half numbers),
// where it gives what std::fmod gives: the division and floor are single instructions in
// WebAssembly, where fmod is a library loop (about a third of a striped background's painting).
float wrap(float v, float period) { return v - std::floor(v / period) * period; }
float sq(float v) { return v * v; }

// A ring segment from angle a0 to a1 (radians, counter-clockwise), with round ends.
float arc(float x, float y, Vec2 c, float r, float thick, float a0, float a1) {
    // atan2 gives -pi to pi, so the angle is raised by whole turns until it reaches a0, and one
    // comparison with a1 then decides. For a0 = 0.6 and a1 = 5.6, an angle of -1 becomes 5.28 and
    // lies on the arc. This relies on a0 being above -pi.
    float ang = std::atan2(y - c.y, x - c.x);
    while (ang < a0) ang += 2 * kPi;
    if (ang <= a1) return std::abs(std::hypot(x - c.x, y - c.y) - r) - thick / 2;
    // Beyond the segment the nearest part is one of its two end points; taking half the thickness
    // from that distance gives the round ends.
    Vec2 e0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)}, e1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    return std::min(std::hypot(x - e0.x, y - e0.y), std::hypot(x - e1.x, y - e1.y)) - thick / 2;
}

// Takes the whole picture as bounds; tiles away from the shape cost fill() one distance call each.
// Shapes drawn in large numbers pass their own tight box to fill() instead.
void shape(Picture& p, const DistanceFn& d, Color c) {
    fill(p, d, c, 0, 0, static_cast<float>(p.width), static_cast<float>(p.height));
}

void shape(Picture& p, const DistanceFn& d, const PaintFn& paint) {
    fill(p, d, paint, 0, 0, static_cast<float>(p.width), static_cast<float>(p.height));
}

// The lambda holds copies of the height and colours, so it may outlive this call. It divides by
// the full height, not by the band's, so the gradient runs on across bands.
auto vertical(Picture& p, Color bottom, Color top) {
    float h = static_cast<float>(p.height);
    return [=](float, float y) { return mix(bottom, top, y / h); };
}

// --- backgrounds, 9:16 -------------------------------------------------------------------------

constexpr int kBgW = 270, kBgH = 480;

// Paints background `index` into p (kBgW x kBgH), in the rows p is painting.
void background(int index, Picture& p) {
    const float w = kBgW, h = kBgH;
    // Seeded from the index alone, so each band sees the same numbers again. The loops below must
    // draw the same amount whatever the rows; skipping an item outside the band before its draws
    // would shift all later ones and leave seams.
    Scatter rnd{0x9e3779b9u + static_cast<std::uint32_t>(index) * 7919u};
    switch (index) {
        case 0: {  // deep navy with a soft glow near the top
            paintAll(p, [=](float x, float y) {
                Color base = mix(rgb(0x121830), rgb(0x2a2d5c), y / h);
                // A bell-shaped glow, 1 at its centre (135, 374) and about 0.37 at 162 pixels to
                // the side, where the first term reaches 1.
                float g = std::exp(-(sq((x - w * 0.5f) / (w * 0.6f)) + sq((y - h * 0.78f) / (h * 0.3f))));
                return mix(base, rgb(0x4b4f9a), 0.45f * g);
            });
            break;
        }
        case 1: {  // charcoal with faint diagonal stripes
            paintAll(p, [=](float x, float y) {
                Color base = mix(rgb(0x18181d), rgb(0x2e2e38), y / h);
                // x + y is constant along a falling diagonal, which makes the stripes. Of each 36
                // units of the sum 14 are lightened, or about 10 of every 25 pixels measured
                // across a stripe.
                float s = wrap(x + y + 1000.0f, 36.0f) < 14.0f ? 0.05f : 0.0f;
                return mix(base, rgb(0xffffff), s);
            });
            break;
        }
        case 2: {  // dark teal with a grid of dots
            paintAll(p, [=](float, float y) {
                Color base = mix(rgb(0x0a2429), rgb(0x145550), y / h);
                // Depends on y alone, so this is a level band of light around the middle and not a
                // round spot.
                float g = std::exp(-sq((y - h * 0.5f) / (h * 0.45f)));
                return mix(base, rgb(0x1f7a6e), 0.35f * g);
            });
            // Dots at 12, 36, 60 and so on, 11 across and 20 up. A radius of 2.2 and the
            // half-pixel soft edge reach 2.7 pixels, within the box of 4 given to fill().
            for (float y = 12; y < h; y += 24)
                for (float x = 12; x < w; x += 24)
                    fill(p, [=](float px, float py) { return circle(px, py, x, y, 2.2f); }, withAlpha(rgb(0xffffff), 0.09f),
                         x - 4, y - 4, x + 4, y + 4);
            break;
        }
        case 3: {  // warm peach
            paintAll(p, [=](float x, float y) {
                Color base = mix(rgb(0xffd2b0), rgb(0xfff4e6), y / h);
                float g = std::exp(-(sq((x - w * 0.2f) / w) + sq((y - h * 0.9f) / (h * 0.5f))));
                return mix(base, rgb(0xffffff), 0.4f * g);
            });
            break;
        }
        case 4: {  // pale sky with clouds
            paintAll(p, vertical(p, rgb(0xf3faff), rgb(0xbfe2fb)));
            for (int i = 0; i < 6; ++i) {
                // The declarators are evaluated left to right, so the draws go to cx, cy and s in
                // that order; reordering them changes the picture. The size s runs from 14 to 30.
                float cx = rnd.next() * w, cy = h * (0.15f + 0.8f * rnd.next()), s = 14 + 16 * rnd.next();
                // The puffs are joined into one shape before filling. Filled one by one, the
                // translucent white would build up where they overlap.
                auto cloud = [=](float x, float y) {
                    return unionOf({circle(x, y, cx, cy, s), circle(x, y, cx - s * 1.1f, cy - s * 0.35f, s * 0.7f),
                                    circle(x, y, cx + s * 1.1f, cy - s * 0.3f, s * 0.75f),
                                    roundedBox(x, y, cx, cy - s * 0.55f, s * 1.7f, s * 0.45f, s * 0.45f)});
                };
                fill(p, cloud, withAlpha(rgb(0xffffff), 0.75f), cx - s * 3, cy - s * 2, cx + s * 3, cy + s * 2);
            }
            break;
        }
        case 5: {  // mint with polka dots
            paintAll(p, vertical(p, rgb(0xbfeed8), rgb(0xe6faf0)));
            // Runs one step past the edges so that dots cut by the border still show: row 12 sits
            // at y = 480, half of it in view. Odd rows are shifted by half the spacing.
            for (int row = 0; row * 40 < h + 40; ++row)
                for (int col = 0; col * 40 < w + 40; ++col) {
                    float cx = static_cast<float>(col) * 40 + (row % 2 ? 20.0f : 0.0f), cy = static_cast<float>(row) * 40;
                    fill(p, [=](float x, float y) { return circle(x, y, cx, cy, 6); }, withAlpha(rgb(0xffffff), 0.55f),
                         cx - 8, cy - 8, cx + 8, cy + 8);
                }
            break;
        }
        case 6: {  // lavender graph paper
            paintAll(p, [=](float x, float y) {
                Color base = mix(rgb(0xe4dcfb), rgb(0xf6f2ff), y / h);
                // Pixel centres wrap to 0.5, 1.5, 2.5 and so on, so the test below 1.2 picks just
                // one pixel in 27 for a line.
                float gx = wrap(x, 27.0f), gy = wrap(y, 27.0f);
                bool line = gx < 1.2f || gy < 1.2f;
                return line ? mix(base, rgb(0xb9a8ee), 0.55f) : base;
            });
            break;
        }
        case 7: {  // night with snow and snowy hills
            paintAll(p, vertical(p, rgb(0x0b1733), rgb(0x223a6b)));
            for (int i = 0; i < 140; ++i) {
                // The product of two draws leans towards 0, so small flakes are more common than
                // large ones; the radius stays between 0.8 and 3.
                float cx = rnd.next() * w, cy = rnd.next() * h, r = 0.8f + 2.2f * rnd.next() * rnd.next();
                // The draw for the opacity is an argument, so it is taken even when the flake lies
                // outside the rows being painted.
                fill(p, [=](float x, float y) { return circle(x, y, cx, cy, r); },
                     withAlpha(rgb(0xffffff), 0.45f + 0.5f * rnd.next()), cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2);
            }
            auto hill = [=](float cx, float cy, float r) {
                return [=](float x, float y) { return circle(x, y, cx, cy, r); };
            };
            // The hills are the tops of large circles centred below the picture. The first has its
            // centre at y = -264 and a radius of 316.8, so it rises to about 53; the second, drawn
            // over it, rises to about 38.
            shape(p, hill(w * 0.15f, -h * 0.55f, h * 0.66f), rgb(0xc9d8ee));
            shape(p, hill(w * 0.95f, -h * 0.62f, h * 0.7f), rgb(0xe3ecf8));
            break;
        }
        case 8: {  // sunburst
            paintAll(p, [=](float x, float y) {
                float dx = x - w * 0.5f, dy = y - h * 0.62f;
                float ang = std::atan2(dy, dx);
                // std::fmod keeps the sign of its first argument, so 2 pi is added to make the
                // angle positive. The period is 20 degrees and half of it is lit, which gives 18
                // rays.
                float ray = std::fmod(ang + 2 * kPi, 2 * kPi / 18) < kPi / 18 ? 1.0f : 0.0f;
                float d = std::hypot(dx, dy) / h;
                Color base = mix(rgb(0xfff1bf), rgb(0xffc768), std::min(1.0f, d * 1.3f));
                // The rays fade with distance and vanish one picture height from the centre.
                return mix(base, rgb(0xffffff), 0.16f * ray * (1 - std::min(1.0f, d)));
            });
            break;
        }
        case 9: {  // aurora: green and violet curtains over a dusky sky, a dark ridge below
            paintAll(p, [=](float x, float y) {
                Color base = mix(rgb(0x16243a), rgb(0x3a2f66), y / h);
                float band = 0;
                for (int k = 0; k < 3; ++k) {
                    float kk = static_cast<float>(k);
                    // The middle line of each curtain: they sit at 58, 69 and 80 percent of the
                    // height and wave by 5 percent, each with its own frequency and phase so that
                    // they do not run in parallel.
                    float mid = h * (0.58f + 0.11f * kk) + h * 0.05f * std::sin(x / w * (5.0f + kk) + kk * 1.7f);
                    float fall = std::exp(-sq((y - mid) / (h * (0.035f + 0.01f * kk))));
                    float flick = 0.75f + 0.25f * std::sin(x * 0.21f + kk * 2.1f);
                    band += fall * flick * (0.9f - 0.2f * kk);
                }
                // Green up to 55 percent of the height, then blending to violet, which is reached
                // at about 88 percent.
                Color curtain = mix(rgb(0x41f2a4), rgb(0xb48cff), std::clamp((y / h - 0.55f) * 3.0f, 0.0f, 1.0f));
                // Curtains add up where they overlap; the cap of 0.85 lets some of the sky through
                // even there.
                return mix(base, curtain, std::min(0.85f, band * 0.7f));
            });
            for (int i = 0; i < 60; ++i) {
                float cx = rnd.next() * w, cy = h * (0.45f + 0.55f * rnd.next()), r = 0.6f + 1.2f * rnd.next();
                fill(p, [=](float x, float y) { return circle(x, y, cx, cy, r); }, withAlpha(rgb(0xffffff), 0.5f),
                     cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2);
            }
            // Negative below the wave, so the ground under it is filled. The ridge line runs
            // between about 53 and 101 pixels.
            shape(p, [=](float x, float y) { return y - (h * 0.16f + h * 0.05f * std::sin(x / w * 7.0f + 0.4f)); },
                  rgb(0x0d1422));
            break;
        }
        default:
            break;
    }
}

// --- pointers: the tip sits at the centre of the picture --------------------------------------

Picture pencil() {
    Picture p(256, 256);
    const Vec2 c{128, 128};
    const float s = 0.70710678f;  // body along (1, 1)
    const float hw = 15;
    // Turns a point into pencil coordinates: u runs along the body from the tip, v across it. A
    // point 100 right and 100 up of the centre has u of about 141 and v of 0. A pure turn keeps
    // lengths, so the distances below are still in pixels.
    auto uv = [=](float x, float y) {
        float dx = x - c.x, dy = y - c.y;
        return Vec2{(dx + dy) * s, (dy - dx) * s};
    };
    auto box = [=](float u0, float u1, float r) {
        return [=](float x, float y) {
            Vec2 q = uv(x, y);
            return roundedBox(q.x, q.y, (u0 + u1) / 2, 0, (u1 - u0) / 2, hw, r);
        };
    };
    // A cone with its apex at the tip, widening to `half` on each side at u1.
    auto tri = [=](float u1, float half) {
        return [=](float x, float y) {
            Vec2 q = uv(x, y);
            return polygon(q.x, q.y, {{0, 0}, {u1, half}, {u1, -half}});
        };
    };
    Color outline = rgb(0x3b2a1a);
    // outline first, then the parts over it
    shape(p, [=](float x, float y) { return std::min(box(32, 172, 6)(x, y), tri(34, hw)(x, y)) - 3; }, outline);
    shape(p, tri(34, hw), rgb(0xf3d3a2));
    // The half width is scaled by 11/34 so that the lead keeps the slope of the wooden cone it
    // covers.
    shape(p, tri(11, hw * 11 / 34), rgb(0x2d2d33));
    shape(p, box(32, 142, 0), [=](float x, float y) {
        // Three strips along the body, each a third of its width: light for v above 5, dark below
        // -5 and plain yellow between.
        float v = uv(x, y).y;
        return v > hw / 3 ? rgb(0xffd95a) : (v < -hw / 3 ? rgb(0xe0a516) : rgb(0xf7c531));
    });
    shape(p, box(142, 156, 0), rgb(0xc4c9cf));
    shape(p, box(156, 172, 6), rgb(0xf28da3));
    return p;
}

// The pointing hand, moved by `at` from its place in its own picture (fingertip near the centre).
void drawHand(Picture& p, Vec2 at) {
    // Subtracting `at` from the point moves the shape by plus `at`. The same function serves the
    // shadow, the outline and the fill, so they stay aligned when a part is changed.
    auto d = [at](float x, float y) {
        x -= at.x;
        y -= at.y;
        return unionOf({capsule(x, y, {130, 122}, {138, 58}, 15),
                        roundedBox(x, y, 166, 34, 40, 36, 20),
                        capsule(x, y, {160, 70}, {162, 56}, 13),
                        capsule(x, y, {184, 66}, {186, 52}, 12),
                        capsule(x, y, {205, 58}, {204, 40}, 11),
                        capsule(x, y, {128, 40}, {110, 62}, 12)});
    };
    // The shadow reads the hand at (x - 5, y + 5), which puts it 5 pixels to the right and 5 down,
    // as y goes up. It must come first, since the layers after it cover it.
    shape(p, [=](float x, float y) { return d(x - 5, y + 5) - 2; }, withAlpha(rgb(0x000000), 0.25f));
    // The hand grown by 4 pixels; the white layer on top leaves a rim of that width.
    shape(p, [=](float x, float y) { return d(x, y) - 4; }, rgb(0x2c3140));
    shape(p, d, rgb(0xffffff));
    shape(p, [at](float x, float y) { return roundedBox(x - at.x, y - at.y, 134, 111, 7, 5, 4); }, rgb(0xe6e9f0));
}

Picture hand() {
    Picture p(256, 256);
    drawHand(p, {0, 0});
    return p;
}

// --- UI shapes ----------------------------------------------------------------------------------

SpriteArt panel() {
    Picture p(128, 128);
    // A half size of 62 in a picture of 128 leaves 2 clear pixels on each side for the soft edge.
    shape(p, [](float x, float y) { return roundedBox(x, y, 64, 64, 62, 62, 40); }, rgb(0xffffff));
    return {std::move(p), 48, 48};
}

SpriteArt button() {
    Picture p(128, 128);
    shape(p, [](float x, float y) { return roundedBox(x, y, 64, 64, 62, 62, 36); }, rgb(0xbdbdbd));
    // The lighter face shares its top edge, 126, with the grey base but starts at 12 and not at 2,
    // so a darker lip 10 pixels high shows along the bottom.
    shape(p, [](float x, float y) { return roundedBox(x, y, 64, 69, 62, 57, 36); }, [](float, float y) {
        return mix(rgb(0xe9e9e9), rgb(0xffffff), y / 128.0f);
    });
    return {std::move(p), 44, 44};
}

SpriteArt bar() {
    Picture p(64, 64);
    // The radius equals the half size, so the rounded box is a circle that nearly fills the
    // picture.
    shape(p, [](float x, float y) { return roundedBox(x, y, 32, 32, 31.5f, 31.5f, 31.5f); }, rgb(0xffffff));
    return {std::move(p), 31.5f, -1};
}

Picture disc(bool ring) {
    Picture p(128, 128);
    // The absolute distance to a circle of radius 56, less 7, is a band from radius 49 to 63.
    if (ring)
        shape(p, [](float x, float y) { return std::abs(circle(x, y, 64, 64, 56)) - 7; }, rgb(0xffffff));
    else
        shape(p, [](float x, float y) { return circle(x, y, 64, 64, 62); }, rgb(0xffffff));
    return p;
}

Picture starPicture(bool outlineOnly) {
    Picture p(128, 128);
    auto pts = star({64, 62}, 60, 25, 5, 0);
    if (outlineOnly)
        shape(p, [pts](float x, float y) { return std::abs(polygon(x, y, pts) + 4) - 4; }, rgb(0xffffff));
    else
        shape(p, [pts](float x, float y) { return polygon(x, y, pts); }, rgb(0xffffff));
    return p;
}

SpriteArt ribbon() {
    Picture p(256, 96);
    // The points at x = 232 and x = 24 lie halfway up and cut a notch into the right end and bring
    // the left end in likewise; polygon() accepts such concave outlines.
    std::vector<Vec2> band{{0, 14}, {256, 14}, {232, 48}, {256, 82}, {0, 82}, {24, 48}};
    shape(p, [band](float x, float y) { return polygon(x, y, band); }, [](float, float y) {
        return mix(rgb(0xd8d8d8), rgb(0xffffff), y / 96.0f);
    });
    return {std::move(p), 40, 40};
}

// --- icons: white on clear, 128 x 128, tinted by the image colour ------------------------------

Picture icon(const DistanceFn& d) {
    Picture p(128, 128);
    shape(p, d, rgb(0xffffff));
    return p;
}

float speaker(float x, float y) {
    return polygon(x, y, {{18, 48}, {40, 48}, {66, 24}, {66, 104}, {40, 80}, {18, 80}});
}

float cross(float x, float y, Vec2 c, float r, float t) {
    return std::min(capsule(x, y, {c.x - r, c.y - r}, {c.x + r, c.y + r}, t),
                    capsule(x, y, {c.x - r, c.y + r}, {c.x + r, c.y - r}, t));
}

float phone(float x, float y) {
    // Only the frame: a band 5 pixels to each side of the box's edge.
    return std::abs(roundedBox(x, y, 64, 64, 24, 40, 8)) - 5;
}

float zigzag(float x, float y, float cx) {
    float d = 1e9f;
    for (int i = 0; i < 4; ++i) {
        // The offset changes sign at each step, so a stroke starts where the last one ended: the
        // first goes from (cx - 5, 36) to (cx + 5, 50), the second back to (cx - 5, 64).
        float y0 = 36 + static_cast<float>(i) * 14, dx = (i % 2 ? 5.0f : -5.0f);
        d = std::min(d, capsule(x, y, {cx + dx, y0}, {cx - dx, y0 + 14}, 3.5f));
    }
    return d;
}

float gear(float x, float y) {
    // a wheel with eight rounded teeth and a hole; each tooth is a box turned about the centre
    float d = circle(x, y, 64, 64, 40);
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * kPi / 4, c = std::cos(a), s = std::sin(a);
        // Turns the point and not the tooth, so one box on the u axis serves all eight. It spans
        // 34 to 54 from the centre and overlaps the wheel of radius 40, leaving no gap.
        float u = (x - 64) * c + (y - 64) * s, v = -(x - 64) * s + (y - 64) * c;
        d = std::min(d, roundedBox(u, v, 44, 0, 10, 9, 3));
    }
    // The maximum with a negated distance cuts that shape out; it comes last so that the hole goes
    // through everything joined before.
    return std::max(d, -circle(x, y, 64, 64, 16));
}

float arrowRight(float x, float y, float dir) {
    // Mirrors x about the middle for dir = -1: 100 becomes 28 and 24 becomes 104. With dir = 1 the
    // value is unchanged.
    auto m = [dir](float v) { return 64 + (v - 64) * dir; };
    return unionOf({capsule(x, y, {m(24), 64}, {m(100), 64}, 9), capsule(x, y, {m(100), 64}, {m(70), 94}, 9),
                    capsule(x, y, {m(100), 64}, {m(70), 34}, 9)});
}

const std::map<std::string, Picture (*)()>& iconTable() {
    // Built on first use. The entries are plain function pointers, so the lambdas in the table
    // cannot capture anything.
    static const std::map<std::string, Picture (*)()> table = {
        {"icon_sound", [] {
             return icon([](float x, float y) {
                 // Both waves are arcs about the middle of the speaker's wide edge, at radius 22
                 // and 42, opening 0.9 radians (about 52 degrees) up and down.
                 return unionOf({speaker(x, y), arc(x, y, {66, 64}, 22, 9, -0.9f, 0.9f), arc(x, y, {66, 64}, 42, 9, -0.9f, 0.9f)});
             });
         }},
        {"icon_sound_off", [] {
             return icon([](float x, float y) { return std::min(speaker(x, y), cross(x, y, {96, 64}, 14, 5)); });
         }},
        {"icon_vibrate", [] {
             return icon([](float x, float y) { return unionOf({phone(x, y), zigzag(x, y, 22), zigzag(x, y, 106)}); });
         }},
        {"icon_vibrate_off", [] {
             return icon([](float x, float y) { return std::min(phone(x, y), capsule(x, y, {26, 18}, {102, 110}, 6)); });
         }},
        {"icon_settings", [] { return icon(gear); }},
        {"icon_hint", [] {
             return icon([](float x, float y) {
                 return unionOf({circle(x, y, 64, 76, 32), roundedBox(x, y, 64, 38, 16, 12, 4),
                                 roundedBox(x, y, 64, 20, 12, 4, 4)});
             });
         }},
        {"icon_skip", [] {
             return icon([](float x, float y) {
                 return unionOf({polygon(x, y, {{16, 28}, {56, 64}, {16, 100}}), polygon(x, y, {{56, 28}, {96, 64}, {56, 100}}),
                                 roundedBox(x, y, 104, 64, 6, 36, 3)});
             });
         }},
        {"icon_restart", [] {
             return icon([](float x, float y) {
                 // The arc covers 5 of about 6.28 radians. The triangle sits over its start, which
                 // is near (95, 85), and makes the arrowhead.
                 return std::min(arc(x, y, {64, 64}, 38, 12, 0.6f, 0.6f + 5.0f),
                                 polygon(x, y, {{84, 86}, {112, 94}, {106, 64}}));
             });
         }},
        {"icon_close", [] { return icon([](float x, float y) { return cross(x, y, {64, 64}, 34, 9); }); }},
        {"icon_lock", [] {
             return icon([](float x, float y) {
                 float body = roundedBox(x, y, 64, 44, 38, 30, 8);
                 float hole = std::min(circle(x, y, 64, 50, 8), roundedBox(x, y, 64, 36, 4, 12, 2));
                 // The keyhole is cut from the body before the shackle is joined, so the cut
                 // cannot reach the shackle. The angles 0 to pi give its upper half.
                 return std::min(std::max(body, -hole), arc(x, y, {64, 76}, 24, 10, 0, kPi));
             });
         }},
        {"icon_ad", [] {
             return icon([](float x, float y) {
                 float box = roundedBox(x, y, 64, 64, 52, 38, 12);
                 // The triangle is cut out, so what lies behind the icon shows through and takes
                 // no tint.
                 return std::max(box, -polygon(x, y, {{50, 42}, {86, 64}, {50, 86}}));
             });
         }},
        {"icon_shop", [] {
             return icon([](float x, float y) {
                 return std::min(roundedBox(x, y, 64, 48, 42, 34, 8), arc(x, y, {64, 82}, 20, 9, 0, kPi));
             });
         }},
        {"icon_check", [] {
             return icon([](float x, float y) {
                 return std::min(capsule(x, y, {24, 66}, {52, 38}, 10), capsule(x, y, {52, 38}, {104, 92}, 10));
             });
         }},
        {"icon_next", [] { return icon([](float x, float y) { return arrowRight(x, y, 1); }); }},
        {"icon_back", [] { return icon([](float x, float y) { return arrowRight(x, y, -1); }); }},
        {"icon_play", [] { return icon([](float x, float y) { return polygon(x, y, {{36, 22}, {104, 64}, {36, 106}}) - 2; }); }},
        {"icon_privacy", [] {
             return icon([](float x, float y) {
                 return polygon(x, y, {{64, 114}, {104, 98}, {100, 52}, {64, 14}, {28, 52}, {24, 98}});
             });
         }},
        {"icon_levels", [] {
             return icon([](float x, float y) {
                 float d = 1e9f;
                 // Centres at 28, 64 and 100 with a half size of 14 leave gaps of 8 pixels between
                 // the squares.
                 for (int i = 0; i < 3; ++i)
                     for (int j = 0; j < 3; ++j)
                         d = std::min(d, roundedBox(x, y, 28 + 36.0f * i, 28 + 36.0f * j, 14, 14, 5));
                 return d;
             });
         }},
        {"icon_brush", [] {
             return icon([](float x, float y) {
                 return std::min(capsule(x, y, {100, 104}, {56, 60}, 8), circle(x, y, 38, 40, 22));
             });
         }},
        {"icon_palette", [] {
             return icon([](float x, float y) {
                 float body = circle(x, y, 64, 64, 52);
                 float holes = unionOf({circle(x, y, 40, 82, 9), circle(x, y, 66, 92, 9), circle(x, y, 90, 78, 9),
                                        circle(x, y, 84, 40, 14)});
                 return std::max(body, -holes);
             });
         }},
        {"icon_home", [] {
             return icon([](float x, float y) {
                 return std::min(polygon(x, y, {{64, 110}, {114, 64}, {14, 64}}), roundedBox(x, y, 64, 44, 34, 28, 4));
             });
         }},
    };
    return table;
}

// --- artwork pairs: "_dark" is drawn for a dark background, so its strokes are light -----------

Color artInk(bool dark) { return dark ? rgb(0xeef1ff) : rgb(0x2b3047); }
Color artAccent(bool dark) { return dark ? rgb(0xffd166) : rgb(0xef6f4a); }

Picture description(bool dark) {
    Picture p(256, 128);
    // a small figure traced in one stroke, starting at the dot
    std::vector<Vec2> path{{40, 24}, {40, 104}, {128, 104}, {128, 24}, {216, 24}, {216, 104}};
    // One capsule per segment; neighbours share an end point and radius, so the corners come out
    // round and without gaps.
    shape(p, [path](float x, float y) {
        float d = 1e9f;
        for (std::size_t i = 1; i < path.size(); ++i) d = std::min(d, capsule(x, y, path[i - 1], path[i], 7));
        return d;
    }, artInk(dark));
    shape(p, [](float x, float y) { return circle(x, y, 40, 24, 14); }, artAccent(dark));
    return p;
}

// How to play: a finger tracing a small figure in one stroke. The triangle's tubes are pale
// where still to draw; the traced part (one side and most of the next) is solid, from a start
// dot to the fingertip.
Picture howto(bool dark) {
    Picture p(256, 256);
    const Vec2 a{48, 64}, b{208, 64}, c{128, 204};
    // 60 percent of the way from b to c, which is (160, 148).
    const Vec2 tip{b.x + (c.x - b.x) * 0.6f, b.y + (c.y - b.y) * 0.6f};
    const float r = 11;
    // All three sides go into one fill, or the translucent ink would be darker at the corners
    // where they meet.
    shape(p, [=](float x, float y) {
        return unionOf({capsule(x, y, a, b, r), capsule(x, y, b, c, r), capsule(x, y, c, a, r)});
    }, withAlpha(artInk(dark), 0.3f));
    shape(p, [=](float x, float y) { return std::min(capsule(x, y, a, b, r), capsule(x, y, b, tip, r)); },
          artAccent(dark));
    shape(p, [=](float x, float y) { return circle(x, y, a.x, a.y, r + 5); }, artAccent(dark));
    shape(p, [=](float x, float y) { return circle(x, y, a.x, a.y, r - 4); }, withAlpha(rgb(0xffffff), 0.9f));
    // The hand of the tracer, its fingertip on the stroke's end.
    drawHand(p, {tip.x - 130, tip.y - 134});
    return p;
}

Picture meter(bool dark, bool full) {
    Picture p(256, 64);
    const Color seg[5] = {rgb(0xef476f), rgb(0xf78c6b), rgb(0xffd166), rgb(0x9bd46b), rgb(0x06d6a0)};
    shape(p, [](float x, float y) { return std::abs(roundedBox(x, y, 128, 32, 124, 28, 26)) - 3; }, artInk(dark));
    for (int i = 0; i < 5; ++i) {
        // Centres at 32, 80, 128, 176 and 224; a half width of 20 leaves gaps of 8 pixels.
        float cx = 32 + static_cast<float>(i) * 48;
        // Unless the meter is full, the first three segments take their colours and the last two a
        // faint ink.
        Color c = full || i < 3 ? seg[i] : withAlpha(artInk(dark), 0.25f);
        shape(p, [cx](float x, float y) { return roundedBox(x, y, cx, 32, 20, 18, 9); }, c);
    }
    return p;
}

}  // namespace

const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> n;
        for (int i = 0; i < 10; ++i) n.push_back("bg" + std::to_string(i));
        // A name added here needs its own branch in make(), or known() accepts a name for which
        // make() returns nothing.
        for (const char* s : {"black", "white", "pencil", "hand", "panel", "button", "bar", "circle", "ring", "star",
                              "star_outline", "ribbon", "des_dark", "des_light", "howto_dark", "howto_light",
                              "meter_dark", "meter_light", "meter_full"})
            n.push_back(s);
        // Icons follow in the map's alphabetical order; a new table entry is listed without a
        // change here.
        for (auto& [name, fn] : iconTable()) n.push_back(name);
        return n;
    }();
    return list;
}

bool known(const std::string& name) {
    const auto& n = names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

bool darkBackground(int index) { return index == 0 || index == 1 || index == 2 || index == 7; }

namespace {
// Accepts exactly three characters: "bg7" gives 7, while "bg" and "bg10" give -1. An eleventh
// background would need a change here as well as in names().
int backgroundIndex(const std::string& name) {
    return name.size() == 3 && name[0] == 'b' && name[1] == 'g' && name[2] >= '0' && name[2] <= '9' ? name[2] - '0' : -1;
}
}  // namespace

bool isBackground(const std::string& name) { return backgroundIndex(name) >= 0; }

// The pixels start out clear; the caller has them painted with paintBackgroundRows().
std::optional<SpriteArt> blankBackground(const std::string& name) {
    if (!isBackground(name)) return std::nullopt;
    return SpriteArt{Picture(kBgW, kBgH), 0, 0, true};
}

// Rows are [from, to), and the painters clip them to the picture. A picture of another size is
// left as it is, since the drawing assumes kBgW x kBgH. Each background starts with paintAll(),
// which overwrites, so painting the same rows twice does no harm.
void paintBackgroundRows(const std::string& name, Picture& picture, int from, int to) {
    const int index = backgroundIndex(name);
    if (index < 0 || picture.width != kBgW || picture.height != kBgH) return;
    picture.paintFrom = from;
    picture.paintTo = to;
    background(index, picture);
    // Puts back the full range, so later painting into this picture is not clipped to the last
    // band.
    picture.paintFrom = 0;
    picture.paintTo = Picture().paintTo;
}

std::optional<SpriteArt> make(const std::string& name) {
    // Gives nothing for a name that is not a background, and the checks below go on with it.
    if (std::optional<SpriteArt> art = blankBackground(name)) {
        paintBackgroundRows(name, art->picture, 0, kBgH);
        return art;
    }
    if (name == "black" || name == "white") {
        Picture p(4, 4);
        paintAll(p, [&](float, float) { return name == "black" ? rgb(0x050507) : rgb(0xffffff); });
        return SpriteArt{std::move(p)};
    }
    if (name == "pencil") return SpriteArt{pencil()};
    if (name == "hand") return SpriteArt{hand()};
    if (name == "panel") return panel();
    if (name == "button") return button();
    if (name == "bar") return bar();
    if (name == "circle" || name == "ring") return SpriteArt{disc(name == "ring")};
    if (name == "star" || name == "star_outline") return SpriteArt{starPicture(name == "star_outline")};
    if (name == "ribbon") return ribbon();
    if (name == "des_dark" || name == "des_light") return SpriteArt{description(name == "des_dark")};
    if (name == "howto_dark" || name == "howto_light") return SpriteArt{howto(name == "howto_dark")};
    if (name == "meter_dark" || name == "meter_light") return SpriteArt{meter(name == "meter_dark", false)};
    // With every segment lit, the dark flag only decides the ink of the frame.
    if (name == "meter_full") return SpriteArt{meter(true, true)};
    auto it = iconTable().find(name);
    if (it != iconTable().end()) return SpriteArt{it->second()};
    return std::nullopt;
}

}  // namespace qs::sprites
