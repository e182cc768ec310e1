#pragma once
// Texts on a canvas of their own, outside the level screen's layout (the tutorial's title, line
// and tip): grown as one piece, boxes and fonts together, until the smallest reaches the text
// minimum on this screen, and kept clear of the safe-area insets at the edge they are anchored
// to. Reapplied whenever the screen's shape or traits change.
#include <vector>

#include "platform/objects.h"
#include "platform/screen.h"
#include "platform/math.h"

namespace qs {

class Text;

class LegibleTexts : public Behaviour {
public:
    // Reads the texts under this object as they are now; run by awake, or at once when texts are
    // added later.
    void record();
    void awake() override { record(); }
    void update() override { apply(false); }
    // How many times their size as built the texts are shown now.
    float growth() const { return growth_; }

private:
    void apply(bool force);
    struct Home {
        Text* text;
        Vec2 position, size;
        float font;
    };
    std::vector<Home> homes_;
    float smallest_ = 0;
    float growth_ = 1;
    Vec2 lastScreen_{-1, -1};
    ScreenTraits lastTraits_;
};

}  // namespace qs
