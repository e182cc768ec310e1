#pragma once
// Placing a figure on the portrait screen: inside the region the check allows, clear of the top
// buttons and the advert strip, tubes with their radius included.
#include "content/LevelData.h"

namespace qs::author {

struct Bounds {
    float left = 0, right = 0, bottom = 0, top = 0;
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// The extent of every tube's curve, radius included.
Bounds figureBounds(const LevelData& level);

// Scales the figure about its centre by `scale` and moves it so its bounds are centred in the
// allowed region (less `margin` on every side). Joined ends stay exactly joined.
void placeFigure(LevelData& level, float scale, float margin = 0.08f);

// The largest scale at which the figure fits the allowed region less `margin`.
float fitScale(const LevelData& level, float margin = 0.08f);

// Shrinks (never grows) and centres a figure that does not fit; returns whether it moved.
bool fitFigure(LevelData& level, float margin = 0.04f);

}  // namespace qs::author
