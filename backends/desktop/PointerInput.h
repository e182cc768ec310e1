#pragma once
// Turns SDL's mouse and finger events into the engine's pointer and touches: the mouse and the
// first finger are the same primary pointer; every further finger is an extra touch. Positions
// are drawable pixels with the origin at the lower left.
#include <SDL.h>

#include <map>

#include "platform/input.h"

namespace qs {

class PointerInput {
public:
    // Window size in screen coordinates and drawable size in pixels, for the mouse's scale.
    void setSizes(Vec2 window, Vec2 drawable) {
        window_ = window;
        drawable_ = drawable;
    }
    // True when the event was a pointer event.
    bool handle(const SDL_Event& e);
    InputFrame sample() { return sampler_.sample(); }
    // Lets go of everything (the window lost focus mid-stroke).
    void releaseAll();

private:
    Vec2 fromMouse(int x, int y) const;
    Vec2 fromFinger(float x, float y) const;

    InputSampler sampler_;
    Vec2 window_{1, 1}, drawable_{1, 1};
    bool mouseDown_ = false;
    bool primaryIsFinger_ = false;
    SDL_FingerID primaryFinger_ = 0;
    std::map<SDL_FingerID, int> extra_;  // SDL finger -> touch id (1, 2, ...)
    int nextId_ = 1;
    Vec2 last_;
};

}  // namespace qs
