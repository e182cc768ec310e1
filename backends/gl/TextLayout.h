#pragma once
// Places the glyphs of a text label in its rectangle: UTF-8 in, one quad per glyph out.
#include <cstdint>
#include <string>
#include <vector>

#include "backends/gl/FontData.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace qs {

struct GlyphQuad {
    Rect rect;              // in the box's units, y up
    float u0, v0, u1, v1;   // atlas coordinates of the rect's top-left and bottom-right
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    int lines = 0;
    float width = 0;   // widest line
    float height = 0;  // all lines
    float scale = 0;   // box units per atlas pixel
};

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

// Lays out `text` at `fontSize` (box units per em) inside `box`: lines break at '\n' and, when a
// line is wider than the box, at spaces; each line is aligned as asked and the block is
// centred vertically. Characters the font lacks show as '?'.
TextLayout layoutText(const BakedFont& font, const std::string& text, float fontSize, Rect box, Text::Align align);

}  // namespace qs
