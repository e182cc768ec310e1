#pragma once
// The screen: the reference shape the game is laid out for, and what a device says besides the
// size (insets, density, the reduced-motion wish).
#include "platform/math.h"

namespace qs {

// The portrait shape, in pixels, that canvases scale from and layouts are authored at; also the
// engine's screen size until a backend sets one.
inline constexpr Vec2 kReferenceScreen{1080, 1920};

// What a device says about its screen besides the size. Insets are the device pixels at each edge
// hidden by a notch, rounded corners or system bars; pixelsPerDp converts density-independent
// pixels (a CSS pixel on the web) to device pixels; reducedMotion is the player's system-wide
// wish for less movement.
struct ScreenTraits {
    float insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
    float pixelsPerDp = 1;
    bool reducedMotion = false;
};

// Whether two screens of the same size lay out alike: the same insets and density (the
// reduced-motion wish moves nothing).
inline bool sameLayout(const ScreenTraits& a, const ScreenTraits& b) {
    return a.insetLeft == b.insetLeft && a.insetRight == b.insetRight && a.insetTop == b.insetTop &&
           a.insetBottom == b.insetBottom && a.pixelsPerDp == b.pixelsPerDp;
}

}  // namespace qs
