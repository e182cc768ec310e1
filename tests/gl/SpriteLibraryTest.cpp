// The pictures made in code: every name draws something, the background groups match their
// artwork, and the pointers point where their object is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "backends/gl/SpriteLibrary.h"

namespace qs {
namespace {

float meanLuminance(const Picture& p) {
    double sum = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Color c = p.at(x, y);
            sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        }
    return static_cast<float>(sum / (p.width * p.height));
}

float coverage(const Picture& p, int x0, int y0, int x1, int y1) {
    int n = 0, on = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            if (p.at(x, y).a > 0.5f) ++on;
    return n ? static_cast<float>(on) / n : 0;
}

TEST(Sprites, EveryNameMakesAPictureWithSomethingOnItAndUnknownNamesMakeNone) {
    for (const std::string& name : sprites::names()) {
        auto art = sprites::make(name);
        ASSERT_TRUE(art) << name;
        ASSERT_FALSE(art->picture.empty()) << name;
        EXPECT_EQ(art->picture.rgba.size(), static_cast<std::size_t>(art->picture.width * art->picture.height * 4)) << name;
        EXPECT_GT(coverage(art->picture, 0, 0, art->picture.width, art->picture.height), 0.02f) << name;
        EXPECT_TRUE(sprites::known(name));
        if (art->border > 0) {
            EXPECT_LT(art->border * 2, static_cast<float>(art->picture.width) + 1) << name;
        }
    }
    for (const char* name : {"", "bg10", "BG1", "icon_nothing"}) {
        EXPECT_FALSE(sprites::make(name)) << name;
        EXPECT_FALSE(sprites::known(name));
    }
}

// The renderer paints a background a band of rows per frame: however the rows are cut, the
// picture is the one painted whole (the soft edges and scattered details that cross a band's
// border included), and only backgrounds are painted that way.
TEST(Sprites, BackgroundsPaintedInBandsMatchThePictureMadeWhole) {
    for (int i = 0; i < 10; ++i) {
        const std::string name = "bg" + std::to_string(i);
        const Picture whole = sprites::make(name)->picture;
        for (int band : {96, 37, 1000}) {
            auto art = sprites::blankBackground(name);
            ASSERT_TRUE(art) << name;
            EXPECT_TRUE(art->cover);
            Picture& p = art->picture;
            ASSERT_EQ(p.width, whole.width);
            ASSERT_EQ(p.height, whole.height);
            for (int from = 0; from < p.height; from += band) {
                sprites::paintBackgroundRows(name, p, from, from + band);
                if (from + band < p.height) {
                    // Rows past the band are still untouched.
                    const std::size_t past = static_cast<std::size_t>(from + band) * p.width * 4;
                    EXPECT_TRUE(std::all_of(p.rgba.begin() + static_cast<std::ptrdiff_t>(past), p.rgba.end(),
                                            [](std::uint8_t b) { return b == 0; })) << name << " band " << band;
                }
            }
            EXPECT_TRUE(p.rgba == whole.rgba) << name << " in bands of " << band;
        }
    }
    for (const char* name : {"bar", "panel", "bg10", ""}) EXPECT_FALSE(sprites::blankBackground(name)) << name;
}

TEST(Sprites, NineBackgroundsInADarkAndALightGroupWithSnowOnSeven) {
    for (int i = 0; i < 9; ++i) {
        auto art = sprites::make("bg" + std::to_string(i));
        ASSERT_TRUE(art);
        const Picture& p = art->picture;
        EXPECT_GT(p.height, p.width);  // portrait, like the phone
        EXPECT_TRUE(art->cover);      // cropped, never stretched, on other screen shapes
        float lum = meanLuminance(p);
        if (sprites::darkBackground(i)) {
            EXPECT_LT(lum, 0.3f) << i;
        } else {
            EXPECT_GT(lum, 0.6f) << i;
        }
    }
    EXPECT_EQ((std::vector<bool>{true, true, true, false, false, false, false, true, false}),
              ([] {
                  std::vector<bool> v;
                  for (int i = 0; i < 9; ++i) v.push_back(sprites::darkBackground(i));
                  return v;
              })());
    // Snow: bright flakes scattered over the dark sky of 7's upper half, none on 0's.
    auto brightSky = [](const Picture& p) {
        int n = 0;
        for (int y = p.height / 2; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.at(x, y).r > 0.8f && p.at(x, y).b > 0.8f) ++n;
        return n;
    };
    EXPECT_GT(brightSky(sprites::make("bg7")->picture), 100);
    EXPECT_EQ(brightSky(sprites::make("bg0")->picture), 0);
}

TEST(Sprites, TheTenthBackgroundIsPortraitCroppedAndInNeitherGroup) {
    auto art = sprites::make("bg9");
    ASSERT_TRUE(art);
    EXPECT_GT(art->picture.height, art->picture.width);
    EXPECT_TRUE(art->cover);
    EXPECT_FALSE(sprites::darkBackground(9));
    float lum = meanLuminance(art->picture);
    EXPECT_GT(lum, 0.05f);
    EXPECT_LT(lum, 0.6f);
}

TEST(Sprites, PencilAndHandTipsSitAtThePictureCentre) {
    for (const char* name : {"pencil", "hand"}) {
        const Picture p = sprites::make(name)->picture;
        int cx = p.width / 2, cy = p.height / 2;
        EXPECT_GT(coverage(p, cx - 6, cy - 6, cx + 6, cy + 6), 0.2f) << name;  // the tip
        // nothing drawn far on the other side of the tip: the body extends one way only
        EXPECT_LT(coverage(p, 0, p.height - p.height / 5, p.width / 5, p.height), 0.01f) << name;
    }
}

}  // namespace
}  // namespace qs
