#pragma once
// Showing a group of interface elements larger as one piece, so its smallest control stays large
// enough to touch and its smallest text legible on screens with few density-independent pixels
// per canvas unit; and, for a card that would then not fit a short screen, choosing another
// arrangement of its children (side by side instead of stacked).
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"

namespace qs {

class Text;
class UiElement;

// Where one direct child of a card goes in an arrangement: anchored at `anchor` of the card, at
// its size as built unless `size` is given.
struct ChildPlace {
    std::string name;
    Vec2 anchor, position;
    Vec2 size{0, 0};
};

// One arrangement of a card: its size and where its direct children go (children not listed
// keep their places as built).
struct CardArrangement {
    Vec2 size;
    std::vector<ChildPlace> children;
};

// Everything under an object as built (its own rectangle left out): positions, sizes, anchors
// and font sizes, so the group can be drawn at any uniform scale of what was authored.
class ScaledTree {
public:
    void record(SceneObject& root);
    // Scales every rectangle and font by k; no font ends under `minFont`. With an arrangement
    // its direct children take the places it lists (at that scale).
    void apply(float k, float minFont, const CardArrangement* arrangement = nullptr);
    // The smallest side of a control and the smallest font as built (0 when there is none);
    // inactive objects count too, since they may be shown later.
    float smallestControl() const { return smallestControl_; }
    float smallestFont() const { return smallestFont_; }
    bool empty() const { return homes_.empty(); }

private:
    struct Home {
        UiElement* element;
        Text* text;
        bool direct;
        std::string name;
        Vec2 anchorMin, anchorMax, position, size;
        float fontSize;
    };
    std::vector<Home> homes_;
    float smallestControl_ = 0, smallestFont_ = 0;
};

// The scale at which a group's smallest control reaches `minTouch` and its smallest text
// `minText` (canvas units); never under 1. A size of 0 means the group has none.
float neededScale(float smallestControl, float smallestFont, float minTouch, float minText);

struct CardChoice {
    std::size_t arrangement = 0;
    float scale = 1;
};

// The first arrangement (by size) that fits `room` at scale `need`; when none does, the one that
// can be shown largest, at the largest scale that fits (under 1 on a screen too small for it).
CardChoice chooseArrangement(const std::vector<Vec2>& sizes, float need, Vec2 room);

}  // namespace qs
