#pragma once
// Turns SDL's mouse and finger events into the shell's pointer routing: positions become
// drawable pixels with the origin at the lower left; SDL's own touch-emulated mouse events are
// dropped, fingers arrive as fingers.
#include <SDL.h>

#include "backends/shell/TouchRouter.h"

namespace qs {

class PointerInput {
public:
    // Window size in screen coordinates and drawable size in pixels, for the mouse's scale.
    void setSizes(Vec2 window, Vec2 drawable) {
        window_ = window;
        drawable_ = drawable;
    }
    // True when the event was a pointer event.
    bool handle(const SDL_Event& e, TouchRouter& router) const;

private:
    Vec2 fromMouse(int x, int y) const;
    Vec2 fromFinger(float x, float y) const;

    Vec2 window_{1, 1}, drawable_{1, 1};
};

}  // namespace qs
