/*
 * Sorts SDL events by type, converts their positions to a common pixel space and passes them to
 * the router. The object holds only the two sizes, so setSizes() has to follow every window resize
 * for positions to stay right.
 */
#include "backends/desktop/PointerInput.h"

namespace qs {

Vec2 PointerInput::fromMouse(int x, int y) const {
    // With a 400x800 window and an 800x1600 drawable, the mouse at (100, 200) becomes (200, 1200).
    // A zero window size falls back to a scale of 1.
    float sx = window_.x > 0 ? drawable_.x / window_.x : 1, sy = window_.y > 0 ? drawable_.y / window_.y : 1;
    return {static_cast<float>(x) * sx, drawable_.y - static_cast<float>(y) * sy};
}

// SDL gives fingers as fractions of the window with y downwards, so only the drawable size is
// needed.
Vec2 PointerInput::fromFinger(float x, float y) const { return {x * drawable_.x, (1 - y) * drawable_.y}; }

bool PointerInput::handle(const SDL_Event& e, TouchRouter& router) const {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                router.mouseDown(fromMouse(e.button.x, e.button.y));
            // Other buttons and emulated events also return true: they are pointer events, though
            // nothing was routed.
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) router.mouseMove(fromMouse(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                router.mouseUp(fromMouse(e.button.x, e.button.y));
            return true;
        case SDL_FINGERDOWN:
            router.fingerDown(static_cast<long>(e.tfinger.fingerId), fromFinger(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            router.fingerMove(static_cast<long>(e.tfinger.fingerId), fromFinger(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            router.fingerUp(static_cast<long>(e.tfinger.fingerId), fromFinger(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_MOUSEWHEEL: {
            // Some systems report natural scrolling as flipped; the game wants the wheel's turn.
            const float y = static_cast<float>(e.wheel.y);
            router.wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qs
