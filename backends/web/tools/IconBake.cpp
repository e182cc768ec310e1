// Paints the installed app's icons with the game's own picture code: the first background, a
// house figure of tubes half traced (the traced ones bright, the rest pale, junction dots), and
// the pencil at the tip of the stroke. Run on the build machine while the web site is assembled.
//
//   qs_iconbake OUT_DIR      writes icon-192.png, icon-512.png (rounded, transparent corners)
//                            and icon-maskable-512.png (full bleed; the figure stays inside the
//                            central circle launchers keep when they cut their own shape)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "backends/gl/Raster.h"
#include "backends/gl/SpriteLibrary.h"

namespace {

using namespace qs;
using namespace qs::raster;

// Premultiplied sample of a picture at a fractional pixel, bilinear, transparent outside.
void sample(const Picture& p, float x, float y, float out[4]) {
    x -= 0.5f;
    y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    for (int k = 0; k < 4; ++k) out[k] = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            int px = x0 + dx, py = y0 + dy;
            if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
            float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const std::uint8_t* s = &p.rgba[(static_cast<std::size_t>(py) * p.width + px) * 4];
            for (int k = 0; k < 4; ++k) out[k] += w * static_cast<float>(s[k]) / 255.0f;
        }
}

// Draws `src` scaled by `scale` with its centre at (cx, cy), premultiplied "over".
void stamp(Picture& dst, const Picture& src, float cx, float cy, float scale, bool replace = false) {
    float halfW = static_cast<float>(src.width) * scale / 2, halfH = static_cast<float>(src.height) * scale / 2;
    int x0 = std::max(0, static_cast<int>(cx - halfW)), x1 = std::min(dst.width, static_cast<int>(cx + halfW) + 1);
    int y0 = std::max(0, static_cast<int>(cy - halfH)), y1 = std::min(dst.height, static_cast<int>(cy + halfH) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float s[4];
            sample(src, (static_cast<float>(x) + 0.5f - cx) / scale + static_cast<float>(src.width) / 2,
                   (static_cast<float>(y) + 0.5f - cy) / scale + static_cast<float>(src.height) / 2, s);
            std::uint8_t* d = &dst.rgba[(static_cast<std::size_t>(y) * dst.width + x) * 4];
            for (int k = 0; k < 4; ++k) {
                float v = replace ? s[k] : s[k] + static_cast<float>(d[k]) / 255.0f * (1 - s[3]);
                d[k] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            }
        }
}

Picture paintIcon(int size, bool maskable) {
    const float u = static_cast<float>(size) / 512;  // the design is laid out on 512 units
    Picture icon(size, size);

    // The first background, cropped to a square (its pictures are 9:16).
    auto bg = sprites::make("bg0");
    if (bg) {
        float scale = static_cast<float>(size) / static_cast<float>(std::min(bg->picture.width, bg->picture.height));
        stamp(icon, bg->picture, static_cast<float>(size) / 2, static_cast<float>(size) / 2, scale, true);
        // Each row takes its average colour: the background's fine grain disappears at icon
        // size, and rows of one colour keep the file a fraction of the size.
        for (int y = 0; y < size; ++y) {
            std::uint8_t* row = &icon.rgba[static_cast<std::size_t>(y) * size * 4];
            for (int k = 0; k < 4; ++k) {
                long sum = 0;
                for (int x = 0; x < size; ++x) sum += row[x * 4 + k];
                const auto mean = static_cast<std::uint8_t>((sum + size / 2) / size);
                for (int x = 0; x < size; ++x) row[x * 4 + k] = mean;
            }
        }
    }

    // The house: a square with its diagonals and a roof, one stroke traced as far as the pencil.
    auto at = [u](float x, float y) { return Vec2{x * u, y * u}; };
    const Vec2 a = at(166, 130), b = at(346, 130), c = at(346, 300), d = at(166, 300), e = at(256, 390);
    const Vec2 tip = at(268, 300);  // part way along c -> d
    const std::vector<std::pair<Vec2, Vec2>> pale = {{tip, d}, {d, a}, {a, c}, {b, d}, {d, e}};
    const std::vector<std::pair<Vec2, Vec2>> traced = {{a, b}, {b, c}, {c, e}, {e, c}, {c, tip}};
    const float radius = 17 * u;
    auto tubes = [](const std::vector<std::pair<Vec2, Vec2>>& list, float r) {
        return [list, r](float x, float y) {
            float best = 1e9f;
            for (auto& [p, q] : list) best = std::min(best, capsule(x, y, p, q, r));
            return best;
        };
    };
    const float all = static_cast<float>(size);
    fill(icon, tubes(pale, radius), withAlpha(rgb(0xe8ecf5), 0.30f), 0, 0, all, all);
    // Traced tubes: a body with a lighter line along their upper side, as the renderer lights them.
    fill(icon, tubes(traced, radius), rgb(0xffb02e), 0, 0, all, all);
    std::vector<std::pair<Vec2, Vec2>> shine;
    for (auto& [p, q] : traced) shine.push_back({p + Vec2{-4 * u, 5 * u}, q + Vec2{-4 * u, 5 * u}});
    fill(icon, tubes(shine, radius * 0.35f), withAlpha(rgb(0xfff1c9), 0.85f), 0, 0, all, all);
    for (Vec2 j : {a, b, c, d, e})
        fill(icon, [j, u](float x, float y) { return circle(x, y, j.x, j.y, 9 * u); }, rgb(0xffffff), 0, 0, all, all);

    if (auto pencil = sprites::make("pencil")) stamp(icon, pencil->picture, tip.x, tip.y, 0.62f * u);

    if (!maskable) {
        // Rounded corners for launchers that show the icon as it is.
        Picture shaped(size, size);
        float half = all / 2;
        fill(shaped, [=](float x, float y) { return roundedBox(x, y, half, half, half, half, 0.2f * all); },
             rgb(0xffffff), 0, 0, all, all);
        for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
            float cover = static_cast<float>(shaped.rgba[i + 3]) / 255.0f;
            for (int k = 0; k < 4; ++k)
                icon.rgba[i + k] = static_cast<std::uint8_t>(std::lround(static_cast<float>(icon.rgba[i + k]) * cover));
        }
    }
    return icon;
}

// PNG rows run top to bottom with straight alpha; pictures are bottom row first, premultiplied.
bool writePng(const Picture& p, const std::string& path) {
    std::vector<std::uint8_t> out(p.rgba.size());
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* s = &p.rgba[static_cast<std::size_t>(p.height - 1 - y) * row + static_cast<std::size_t>(x) * 4];
            std::uint8_t* d = &out[static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 4];
            float alpha = static_cast<float>(s[3]) / 255.0f;
            // Colours to steps of 4 (invisible on flat art, and the file compresses far better).
            for (int k = 0; k < 3; ++k) {
                long v = alpha > 0 ? std::min(255L, std::lround(static_cast<float>(s[k]) / alpha)) : 0;
                d[k] = static_cast<std::uint8_t>(std::min(255L, (v + 2) / 4 * 4));
            }
            d[3] = s[3];
        }
    stbi_write_png_compression_level = 9;
    // Rows unfiltered: on flat art the deflate then finds long repeats, and the icons come out
    // about a quarter smaller than with the writer's per-row filters.
    stbi_write_force_png_filter = 0;
    return stbi_write_png(path.c_str(), p.width, p.height, 4, out.data(), static_cast<int>(row)) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qs_iconbake OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Out {
        const char* name;
        int size;
        bool maskable;
    };
    for (Out o : {Out{"icon-192.png", 192, false}, Out{"icon-512.png", 512, false}, Out{"icon-maskable-512.png", 512, true}}) {
        std::string path = dir + "/" + o.name;
        if (!writePng(paintIcon(o.size, o.maskable), path)) {
            std::fprintf(stderr, "qs_iconbake: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
