#include "backends/desktop/PointerInput.h"

namespace qs {

Vec2 PointerInput::fromMouse(int x, int y) const {
    float sx = window_.x > 0 ? drawable_.x / window_.x : 1, sy = window_.y > 0 ? drawable_.y / window_.y : 1;
    return {static_cast<float>(x) * sx, drawable_.y - static_cast<float>(y) * sy};
}

Vec2 PointerInput::fromFinger(float x, float y) const { return {x * drawable_.x, (1 - y) * drawable_.y}; }

bool PointerInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
            if (primaryIsFinger_) return true;  // a finger already holds the pointer
            mouseDown_ = true;
            last_ = fromMouse(e.button.x, e.button.y);
            sampler_.pointerDown(last_);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || primaryIsFinger_) return true;
            last_ = fromMouse(e.motion.x, e.motion.y);
            sampler_.pointerMove(last_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
            mouseDown_ = false;
            last_ = fromMouse(e.button.x, e.button.y);
            sampler_.pointerUp(last_);
            return true;
        case SDL_FINGERDOWN: {
            Vec2 p = fromFinger(e.tfinger.x, e.tfinger.y);
            if (!primaryIsFinger_ && !mouseDown_ && !sampler_.down()) {
                primaryIsFinger_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                last_ = p;
                sampler_.pointerDown(p);
            } else if (!extra_.count(e.tfinger.fingerId)) {
                int id = nextId_++;
                extra_[e.tfinger.fingerId] = id;
                sampler_.fingerDown(id, p);
            }
            return true;
        }
        case SDL_FINGERMOTION: {
            Vec2 p = fromFinger(e.tfinger.x, e.tfinger.y);
            if (primaryIsFinger_ && e.tfinger.fingerId == primaryFinger_) {
                last_ = p;
                sampler_.pointerMove(p);
            } else if (auto it = extra_.find(e.tfinger.fingerId); it != extra_.end()) {
                sampler_.fingerMove(it->second, p);
            }
            return true;
        }
        case SDL_FINGERUP: {
            Vec2 p = fromFinger(e.tfinger.x, e.tfinger.y);
            if (primaryIsFinger_ && e.tfinger.fingerId == primaryFinger_) {
                primaryIsFinger_ = false;
                last_ = p;
                sampler_.pointerUp(p);
            } else if (auto it = extra_.find(e.tfinger.fingerId); it != extra_.end()) {
                sampler_.fingerUp(it->second);
                extra_.erase(it);
            }
            if (extra_.empty() && !primaryIsFinger_) nextId_ = 1;
            return true;
        }
        default:
            return false;
    }
}

void PointerInput::releaseAll() {
    for (auto& [finger, id] : extra_) sampler_.fingerUp(id);
    extra_.clear();
    nextId_ = 1;
    if (sampler_.down()) sampler_.pointerUp(last_);
    mouseDown_ = false;
    primaryIsFinger_ = false;
}

}  // namespace qs
