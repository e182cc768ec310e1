/*
 * Lays out levels as a grid of small pictures, ten to a row, in a single RGB buffer in memory and
 * writes it out once as a PNG. For each entry the label goes down first, then the screen
 * background, its two bands and the region outline, then the tubes as chains of round-ended
 * segments, and last the junction dots. That order matters, since later drawing covers earlier
 * drawing. Shapes end up in one clipped pixel blend, so callers may pass coordinates beyond the
 * picture.
 */
#include "tools/author/Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "content/FigureCheck.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace qs::author {

namespace {

// One cell is the portrait screen at a sixth of 1080 x 1920, under a label strip.
constexpr int kCellW = 180, kCellH = 320, kLabelH = 22, kGap = 6, kColumns = 10;
// 180 / 5.625 = 32 pixels per world unit, so a cell's 320 pixels of height show 10 units.
constexpr float kPixelsPerUnit = kCellW / 5.625f;
// The screen's bands in canvas pixels of 1920: buttons on top, the advert strip below.
constexpr int kTopBand = 380 * kCellH / 1920, kBottomBand = 160 * kCellH / 1920;

struct Rgb {
    std::uint8_t r, g, b;
};

// Pixels are stored row by row from the top, three bytes each with no padding, which is the layout
// the PNG writer is told to expect.
class Image {
public:
    Image(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h * 3)) {
        for (int i = 0; i < w * h; ++i) set(i % w, i / w, fill, 1);
    }
    // Blends `c` over what is there. `alpha` must stay within 0 to 1 to keep the result in a byte;
    // at 1 the old colour is replaced exactly. Clipping is to the whole picture, not to a cell.
    void set(int x, int y, Rgb c, float alpha) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        std::uint8_t* p = &px_[static_cast<std::size_t>((y * w_ + x) * 3)];
        p[0] = static_cast<std::uint8_t>(p[0] + (c.r - p[0]) * alpha);
        p[1] = static_cast<std::uint8_t>(p[1] + (c.g - p[1]) * alpha);
        p[2] = static_cast<std::uint8_t>(p[2] + (c.b - p[2]) * alpha);
    }
    void rect(int x0, int y0, int w, int h, Rgb c, float alpha = 1) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, c, alpha);
    }
    // A round-ended thick segment, edges smoothed over a pixel.
    void capsule(float ax, float ay, float bx, float by, float radius, Rgb c) {
        // The box is widened by a pixel on each side so the soft edge is not cut off.
        int x0 = static_cast<int>(std::floor(std::min(ax, bx) - radius - 1)), x1 = static_cast<int>(std::ceil(std::max(ax, bx) + radius + 1));
        int y0 = static_cast<int>(std::floor(std::min(ay, by) - radius - 1)), y1 = static_cast<int>(std::ceil(std::max(ay, by) + radius + 1));
        float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f - ax, py = y + 0.5f - ay;
                // The nearest point on the segment, as a fraction of its length. Equal ends have
                // no direction to divide by, so they give a round dot.
                float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
                float d = std::hypot(px - t * dx, py - t * dy);
                // With radius 1.5, a pixel centre 1 away is fully covered, one 1.75 away gets a
                // quarter, and from 2 on nothing is drawn.
                float cover = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                if (cover > 0) set(x, y, c, cover);
            }
        }
    }
    bool save(const std::string& path) const { return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0; }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// Digits, a point, a space and a star in 3 x 5 cells, one row of bits per line.
const char* glyph(char c) {
    switch (c) {
        case '0': return "111101101101111";
        case '1': return "010110010010111";
        case '2': return "111001111100111";
        case '3': return "111001111001111";
        case '4': return "101101111001001";
        case '5': return "111100111001111";
        case '6': return "111100111101111";
        case '7': return "111001010010010";
        case '8': return "111101111101111";
        case '9': return "111101111001111";
        case '.': return "000000000000010";
        case '*': return "000101010101000";
        // Characters without a shape come out blank but still take up their width.
        default: return "000000000000000";
    }
}

void text(Image& img, int x, int y, const std::string& s, int scale, Rgb c) {
    for (char ch : s) {
        const char* g = glyph(ch);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g[row * 3 + col] == '1') img.rect(x + col * scale, y + row * scale, scale, scale, c);
        // Three columns and one empty one: at scale 3 a character advances 12 pixels.
        x += 4 * scale;
    }
}

const Rgb kPalette[] = {{255, 170, 60}, {120, 200, 255}, {150, 230, 130}, {255, 120, 160}, {210, 170, 255}, {255, 225, 100}};

}  // namespace

bool drawSheet(const std::vector<SheetEntry>& entries, const std::string& pngPath, std::string* error) {
    // Rounds up, so 11 entries need 2 rows; an empty list still gets one blank row, keeping the
    // picture's height valid.
    const int rows = std::max(1, static_cast<int>((entries.size() + kColumns - 1) / kColumns));
    const int w = kColumns * (kCellW + kGap) + kGap, h = rows * (kCellH + kLabelH + kGap) + kGap;
    Image img(w, h, {18, 18, 24});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int x0 = kGap + static_cast<int>(i % kColumns) * (kCellW + kGap);
        const int y0 = kGap + static_cast<int>(i / kColumns) * (kCellH + kLabelH + kGap);
        // `i` counts from zero, so i = 8 and i = 18 are levels 9 and 19.
        const bool hard = (i + 1) % 10 == 9;
        char label[48];
        std::snprintf(label, sizeof label, "%zu %.1f%s", i + 1, entries[i].rating, hard ? " *" : "");
        text(img, x0 + 2, y0 + 3, label, 3, hard ? Rgb{255, 110, 90} : Rgb{230, 230, 230});
        const int cy = y0 + kLabelH;
        img.rect(x0, cy, kCellW, kCellH, {40, 44, 60});
        img.rect(x0, cy, kCellW, kTopBand, {90, 60, 60});
        img.rect(x0, cy + kCellH - kBottomBand, kCellW, kBottomBand, {60, 60, 90});
        // The region a figure must stay inside, outlined.
        auto sx = [&](float x) { return x0 + kCellW / 2.0f + x * kPixelsPerUnit; };
        // World y points up and picture y down, hence the minus. The world origin is the cell's
        // centre: y = 1 lands 32 pixels above it.
        auto sy = [&](float y) { return cy + kCellH / 2.0f - y * kPixelsPerUnit; };
        int left = static_cast<int>(sx(-kViewHalfWidth)), right = static_cast<int>(sx(kViewHalfWidth));
        int top = static_cast<int>(sy(kViewTop)), bottom = static_cast<int>(sy(kViewBottom));
        img.rect(left, top, right - left, 1, {110, 110, 130});
        img.rect(left, bottom, right - left, 1, {110, 110, 130});
        img.rect(left, top, 1, bottom - top, {110, 110, 130});
        img.rect(right, top, 1, bottom - top, {110, 110, 130});
        const LevelData& level = entries[i].level;
        for (std::size_t t = 0; t < level.tubes.size(); ++t) {
            const TubeData& tube = level.tubes[t];
            std::vector<Vec3> pts = sampleTube(tube, 0.03f);
            // Colours repeat after the sixth tube, so tubes 0 and 6 look alike.
            Rgb c = kPalette[t % (sizeof kPalette / sizeof kPalette[0])];
            float r = tube.radius * kPixelsPerUnit;
            for (std::size_t k = 1; k < pts.size(); ++k) img.capsule(sx(pts[k - 1].x), sy(pts[k - 1].y), sx(pts[k].x), sy(pts[k].y), r, c);
        }
        // Junctions as small dark dots, so where tubes meet can be told from where they cross.
        for (const Junction& j : findJunctions(level)) img.capsule(sx(j.position.x), sy(j.position.y), sx(j.position.x), sy(j.position.y), 1.5f, {20, 20, 20});
    }
    if (!img.save(pngPath)) {
        // `error` may be null, and is left untouched on success.
        if (error) *error = pngPath + ": cannot write the picture";
        return false;
    }
    return true;
}

}  // namespace qs::author
