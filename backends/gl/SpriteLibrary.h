#pragma once
// The game's pictures, made in code and looked up by the names scene content uses
// (Image::sprite, SpriteRenderer::sprite). No outside art is used.
//
// Names: "bg0".."bg9" backgrounds (0, 1, 2 and 7 dark, 3 to 6 and 8 light; 7 has snow; 9, an
// aurora, belongs to neither group, so the artwork keeps its set), "black",
// "white", "pencil" and "hand" (their tip at the picture's centre, so the object's position is
// where they point), "panel", "button", "bar" (nine-sliced), "circle", "ring", "star",
// "star_outline", "ribbon", "icon_*" (see names()), and artwork pairs "des_dark"/"des_light",
// "howto_dark"/"howto_light", "meter_dark"/"meter_light" ("_dark" is the variant drawn for dark
// backgrounds), "meter_full".
#include <optional>
#include <string>
#include <vector>

#include "backends/gl/Raster.h"

namespace qs {

struct SpriteArt {
    Picture picture;
    // Nine-slice border in picture pixels; 0 stretches the whole picture over the rectangle.
    float border = 0;
    // How wide the border draws, in the units of the rectangle (canvas units for the UI);
    // negative: half the rectangle's smaller side (round ends of a bar at any height).
    float borderUnits = 0;
    // Drawn cropped to keep its proportions instead of stretched (the backgrounds).
    bool cover = false;
};

namespace sprites {

// Every name make() knows, in a stable order.
const std::vector<std::string>& names();
bool known(const std::string& name);
// The picture of a named sprite, made now; nothing for an unknown name.
std::optional<SpriteArt> make(const std::string& name);
// A background painted a band of rows at a time, so that no single call holds the thread for the
// whole picture: blankBackground() gives its art with nothing painted (nothing for a name that is
// not a background; make() paints those whole), and paintBackgroundRows() paints the rows
// [from, to) of it, each band exactly as make() paints it.
bool isBackground(const std::string& name);
std::optional<SpriteArt> blankBackground(const std::string& name);
void paintBackgroundRows(const std::string& name, Picture& picture, int from, int to);
// The background group of "bgN": true for the dark artwork set.
bool darkBackground(int index);

}  // namespace sprites
}  // namespace qs
