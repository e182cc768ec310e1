#pragma once
// The game's font as baked at build time: a signed-distance atlas of the glyphs the game shows,
// cut from a TrueType file by tools/FontBake.cpp. A distance atlas stays sharp at every size, so
// one small atlas serves every text size on every screen density.
#include <cstdint>

namespace qs {

struct BakedGlyph {
    std::uint32_t codepoint;
    std::uint16_t x, y, w, h;  // cell in the atlas, pixels
    std::int16_t xoff, yoff;   // cell's top-left relative to the pen on the baseline (y down)
    float advance;             // pen advance, pixels at the bake size
};

struct BakedKern {
    std::uint32_t first, second;
    float amount;  // added to the advance of `first`, pixels at the bake size
};

struct BakedFont {
    float pixelSize;  // the size the glyphs were cut at (ascent - descent)
    float ascent, descent, lineGap;  // pixels at the bake size; descent is negative
    float edgeValue;      // atlas value at the outline, 0..1
    float valuePerPixel;  // change of the atlas value per atlas pixel of distance, 0..1
    int atlasWidth, atlasHeight;
    const unsigned char* atlas;  // one byte per pixel, rows top to bottom
    const BakedGlyph* glyphs;    // sorted by codepoint
    int glyphCount;
    const BakedKern* kerns;  // sorted by (first, second)
    int kernCount;
};

// Defined by the generated source.
const BakedFont& bakedFont();

}  // namespace qs
