/*
 * Turns a UTF-8 string into positioned, textured quads for a baked font atlas. layoutText()
 * decodes the bytes to code points, breaks them into lines that fit the box, then places each
 * line's glyphs. Breaking works in atlas pixels and placement in the box's units, with the scale k
 * between them. Both measure with runWidth(), so the width that decided a break is also the one
 * used for alignment. The lookups are binary searches and need the font's glyph and kerning tables
 * sorted.
 */
#include "backends/gl/TextLayout.h"

#include <algorithm>

namespace qs {

namespace {

// Needs glyphs in ascending code point order; returns null when the exact code point is absent.
const BakedGlyph* findGlyph(const BakedFont& font, std::uint32_t cp) {
    const BakedGlyph* end = font.glyphs + font.glyphCount;
    const BakedGlyph* g =
        std::lower_bound(font.glyphs, end, cp, [](const BakedGlyph& a, std::uint32_t c) { return a.codepoint < c; });
    return (g != end && g->codepoint == cp) ? g : nullptr;
}

// Still null if the font has no '?' either, so callers must check.
const BakedGlyph* glyphOrFallback(const BakedFont& font, std::uint32_t cp) {
    if (const BakedGlyph* g = findGlyph(font, cp)) return g;
    return findGlyph(font, '?');
}

// Pairs must be sorted by first, then second. A pair that isn't listed kerns by 0.
float kerning(const BakedFont& font, std::uint32_t a, std::uint32_t b) {
    const BakedKern* end = font.kerns + font.kernCount;
    const BakedKern* k = std::lower_bound(font.kerns, end, std::make_pair(a, b), [](const BakedKern& x, auto key) {
        return x.first != key.first ? x.first < key.first : x.second < key.second;
    });
    return (k != end && k->first == a && k->second == b) ? k->amount : 0;
}

// Width of a run of code points in atlas pixels.
float runWidth(const BakedFont& font, const std::vector<std::uint32_t>& cps, std::size_t from, std::size_t to) {
    float w = 0;
    for (std::size_t i = from; i < to; ++i) {
        const BakedGlyph* g = glyphOrFallback(font, cps[i]);
        if (!g) continue;
        w += g->advance;
        // Kerning counts only between two code points of the run, so the last one adds just its
        // advance.
        if (i + 1 < to) w += kerning(font, cps[i], cps[i + 1]);
    }
    return w;
}

}  // namespace

std::vector<std::uint32_t> decodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence. For C3 A9, extra is 1, the mask 0x1F leaves 3, and (3 << 6) |
        // 0x29 gives 0xE9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        std::uint32_t cp = extra > 0 ? (c & (0x3Fu >> extra)) : c;
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = s[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms, surrogates and values past the last code point are not text.
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // ok is tested first because extra may be -1, which must not index kLeast.
        if (ok && (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);  // skip one byte and resynchronise
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

TextLayout layoutText(const BakedFont& font, const std::string& text, float fontSize, Rect box, Text::Align align) {
    TextLayout out;
    if (fontSize <= 0 || font.pixelSize <= 0) return out;
    // With a font baked at 32 and fontSize 16, k is 0.5, so a box 100 wide holds 200 atlas pixels.
    const float k = fontSize / font.pixelSize;
    out.scale = k;
    const std::vector<std::uint32_t> cps = decodeUtf8(text);
    const float maxWidth = box.w / k;  // in atlas pixels

    // Break into lines: [from, to) ranges of code points, spaces at a wrap point dropped.
    struct Line {
        std::size_t from, to;
    };
    std::vector<Line> lines;
    std::size_t start = 0;
    // The <= lets empty text, or text ending in a newline, still produce an empty last line.
    while (start <= cps.size()) {
        std::size_t end = start;
        while (end < cps.size() && cps[end] != '\n') ++end;
        // wrap [start, end) greedily at spaces
        std::size_t lineStart = start;
        while (true) {
            // A box without positive width turns wrapping off.
            if (runWidth(font, cps, lineStart, end) <= maxWidth || maxWidth <= 0) {
                lines.push_back({lineStart, end});
                break;
            }
            std::size_t breakAt = std::string::npos;
            // Starting one past lineStart keeps breakAt beyond it, so each pass moves forward and
            // the loop ends.
            for (std::size_t i = lineStart + 1; i < end; ++i)
                if (cps[i] == ' ' && runWidth(font, cps, lineStart, i) <= maxWidth) breakAt = i;
            if (breakAt == std::string::npos) {
                // no space fits: break after the first word that is too long on its own
                for (std::size_t i = lineStart + 1; i < end; ++i)
                    if (cps[i] == ' ') {
                        breakAt = i;
                        break;
                    }
            }
            // A single word wider than the box is kept whole and overflows.
            if (breakAt == std::string::npos) {
                lines.push_back({lineStart, end});
                break;
            }
            lines.push_back({lineStart, breakAt});
            lineStart = breakAt;
            while (lineStart < end && cps[lineStart] == ' ') ++lineStart;
        }
        if (end >= cps.size()) break;
        start = end + 1;
    }

    const float lineHeight = (font.ascent - font.descent + font.lineGap) * k;
    out.lines = static_cast<int>(lines.size());
    // The gap lies only between lines, so the last one is taken off. With ascent 24, descent -8,
    // gap 4 and k 0.5, two lines take 2 * 18 - 2 = 34.
    out.height = lineHeight * static_cast<float>(lines.size()) - font.lineGap * k;
    // y grows upwards, so top is the larger edge; text taller than the box spills equally above
    // and below.
    const float top = box.y + box.h / 2 + out.height / 2;
    const float invW = 1.0f / static_cast<float>(font.atlasWidth), invH = 1.0f / static_cast<float>(font.atlasHeight);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float width = runWidth(font, cps, line.from, line.to) * k;
        out.width = std::max(out.width, width);
        float pen = align == Text::Align::Left     ? box.x
                    : align == Text::Align::Right  ? box.x + box.w - width
                                                   : box.x + (box.w - width) / 2;
        float baseline = top - font.ascent * k - lineHeight * static_cast<float>(li);
        for (std::size_t i = line.from; i < line.to; ++i) {
            const BakedGlyph* g = glyphOrFallback(font, cps[i]);
            if (!g) continue;
            // A glyph with no bitmap area gets no quad but still advances the pen below.
            if (g->w > 0 && g->h > 0) {
                float x0 = pen + static_cast<float>(g->xoff) * k;
                // yoff counts downwards from the baseline, hence the subtraction: baseline 30,
                // yoff -20 and k 0.5 put the top edge at 40.
                float y1 = baseline - static_cast<float>(g->yoff) * k;
                float w = static_cast<float>(g->w) * k, h = static_cast<float>(g->h) * k;
                out.quads.push_back({{x0, y1 - h, w, h},
                                     static_cast<float>(g->x) * invW,
                                     static_cast<float>(g->y) * invH,
                                     static_cast<float>(g->x + g->w) * invW,
                                     static_cast<float>(g->y + g->h) * invH});
            }
            pen += g->advance * k;
            if (i + 1 < line.to) pen += kerning(font, cps[i], cps[i + 1]) * k;
        }
    }
    return out;
}

}  // namespace qs
