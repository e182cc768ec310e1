// Text layout over the baked font: line breaks, wrapping, alignment, missing glyphs, bad UTF-8.
#include <gtest/gtest.h>

#include "backends/gl/FontData.h"
#include "backends/gl/TextLayout.h"

namespace qs {
namespace {

const BakedFont& font() { return bakedFont(); }

TEST(BakedFont, HoldsPrintableAsciiSortedWithAnAtlasThatFitsTheCells) {
    const BakedFont& f = font();
    // More than 95 means the font holds something beyond printable ASCII. The ASSERT ends the test
    // here, before the loops run over a table that is too small.
    ASSERT_GT(f.glyphCount, 95);
    // Strictly less, so a codepoint listed twice fails as well as one out of order.
    for (int i = 1; i < f.glyphCount; ++i) EXPECT_LT(f.glyphs[i - 1].codepoint, f.glyphs[i].codepoint);
    int ascii = 0;
    for (int i = 0; i < f.glyphCount; ++i) {
        const BakedGlyph& g = f.glyphs[i];
        // 32 to 126 is 95 codes; as the codepoints strictly increase, a count of 95 proves each is
        // present exactly once.
        if (g.codepoint >= 32 && g.codepoint < 127) ++ascii;
        EXPECT_LE(g.x + g.w, f.atlasWidth);
        EXPECT_LE(g.y + g.h, f.atlasHeight);
        EXPECT_GT(g.advance, 0) << g.codepoint;
    }
    EXPECT_EQ(ascii, 95);
    // Pairs are ordered by first glyph, then by second, and no pair may repeat. With no pairs or
    // one, there is nothing to compare.
    for (int i = 1; i < f.kernCount; ++i)
        EXPECT_TRUE(f.kerns[i - 1].first < f.kerns[i].first ||
                    (f.kerns[i - 1].first == f.kerns[i].first && f.kerns[i - 1].second < f.kerns[i].second));
}

TEST(TextLayout, BreaksAtNewlinesAndWrapsAtSpacesInsideTheBox) {
    Rect wide{0, 0, 4000, 400};
    TextLayout one = layoutText(font(), "Draw in one stroke", 60, wide, Text::Align::Left);
    EXPECT_EQ(one.lines, 1);
    // 4 + 2 + 3 + 6 letters give 15 quads.
    EXPECT_EQ(one.quads.size(), 15u);  // spaces draw nothing

    TextLayout two = layoutText(font(), "Draw\nin one stroke", 60, wide, Text::Align::Left);
    EXPECT_EQ(two.lines, 2);

    // The box is 60% of the measured one-line width, so the text has to wrap whatever the font's
    // metrics are.
    Rect narrow{0, 0, one.width * 0.6f, 400};
    TextLayout wrapped = layoutText(font(), "Draw in one stroke", 60, narrow, Text::Align::Left);
    EXPECT_GE(wrapped.lines, 2);
    EXPECT_LE(wrapped.width, narrow.w + 0.5f);
    // Wrapping may move glyphs but must neither lose nor repeat one.
    EXPECT_EQ(wrapped.quads.size(), one.quads.size());

    // A word longer than the box stays whole on its own line.
    TextLayout longWord = layoutText(font(), "Unbreakable", 60, {0, 0, 50, 400}, Text::Align::Left);
    EXPECT_EQ(longWord.lines, 1);
}

TEST(TextLayout, AlignsEachLineAndCentresTheBlockVertically) {
    Rect box{100, 200, 1000, 300};
    struct Case {
        Text::Align align;
        float expectedLeftGap;  // as a fraction of the free width
    };
    for (Case c : {Case{Text::Align::Left, 0}, Case{Text::Align::Center, 0.5f}, Case{Text::Align::Right, 1}}) {
        TextLayout t = layoutText(font(), "Level 12", 80, box, c.align);
        ASSERT_FALSE(t.quads.empty());
        // The first glyph's quad stands in for the start of the line, so the check below allows 12
        // units between the two.
        float left = t.quads.front().rect.x;
        float freeW = box.w - t.width;
        EXPECT_NEAR(left - box.x, c.expectedLeftGap * freeW, 12.0f) << static_cast<int>(c.align);
    }
    TextLayout t = layoutText(font(), "Level", 80, box, Text::Align::Center);
    // Both start at the wrong extreme so that the first quad replaces them. y grows upwards here:
    // a quad's top is y + h.
    float top = -1e9f, bottom = 1e9f;
    for (auto& q : t.quads) {
        top = std::max(top, q.rect.y + q.rect.h);
        bottom = std::min(bottom, q.rect.y);
    }
    // The box's middle is 200 + 300 / 2 = 350, and a quarter of the text size allows 20 either
    // way, so 330 to 370 passes.
    float mid = (top + bottom) / 2, boxMid = box.y + box.h / 2;
    EXPECT_NEAR(mid, boxMid, 0.25f * 80);
}

TEST(TextLayout, SizeScalesTheQuadsAndMissingGlyphsShowAsQuestionMarks) {
    TextLayout small = layoutText(font(), "A", 40, {0, 0, 1000, 1000}, Text::Align::Left);
    TextLayout big = layoutText(font(), "A", 80, {0, 0, 1000, 1000}, Text::Align::Left);
    ASSERT_EQ(small.quads.size(), 1u);
    ASSERT_EQ(big.quads.size(), 1u);
    EXPECT_NEAR(big.quads[0].rect.h, 2 * small.quads[0].rect.h, 0.01f);

    TextLayout missing = layoutText(font(), "\xe4\xb8\xad", 60, {0, 0, 1000, 1000}, Text::Align::Left);  // U+4E2D
    TextLayout question = layoutText(font(), "?", 60, {0, 0, 1000, 1000}, Text::Align::Left);
    // Three bytes make one codepoint, so one quad is expected, not one for each byte.
    ASSERT_EQ(missing.quads.size(), 1u);
    EXPECT_EQ(missing.quads[0].u0, question.quads[0].u0);
    EXPECT_EQ(missing.quads[0].v0, question.quads[0].v0);

    EXPECT_TRUE(layoutText(font(), "", 60, {0, 0, 10, 10}, Text::Align::Left).quads.empty());
    // A drawable letter at size zero gives no quads at all, rather than quads without area.
    EXPECT_TRUE(layoutText(font(), "x", 0, {0, 0, 10, 10}, Text::Align::Left).quads.empty());
}

TEST(Utf8, DecodesValidTextAndReplacesBrokenBytesWithoutReadingPastTheEnd) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> want;
    };
    // After a failure decoding resumes at the very next byte, so each bad byte yields its own
    // U+FFFD: in E2 80 the lead lacks its third byte, then 80 stands alone as a stray.
    const Case cases[] = {
        {"A\xc3\xa9", {'A', 0xE9}},
        {"\xe2\x80\xa6", {0x2026}},
        {"\xf0\x9f\x98\x80", {0x1F600}},
        {"\xe2\x80", {0xFFFD, 0xFFFD}},       // cut short at the end
        {"\xc3" "A", {0xFFFD, 'A'}},          // lead byte without its continuation
        {"\x80z", {0xFFFD, 'z'}},             // stray continuation byte
        {"\xff", {0xFFFD}},
        {"\xc0\xaf", {0xFFFD, 0xFFFD}},             // overlong '/'
        {"\xed\xa0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xf4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
        {"\xf4\x8f\xbf\xbf", {0x10FFFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.want) << c.text.size();
}

}  // namespace
}  // namespace qs
