/*
 * Gathers pointer, finger, key and wheel input between frames and hands it out as one InputFrame
 * per sample() call. The event methods update positions and latch flags; sample() turns these into
 * touches, then clears what belongs to a single frame, so held input carries over while presses
 * and releases are reported once.
 */
#include "platform/input.h"

#include <algorithm>

namespace qs {

void InputSampler::pointerDown(Vec2 p) {
    // Only the change from up to down latches, so a repeated down while held gives no second
    // press.
    if (!down_) pressed_ = true;
    down_ = true;
    pos_ = p;
}

void InputSampler::pointerMove(Vec2 p) {
    if (down_ && !(p == pos_)) primaryMoved_ = true;
    pos_ = p;
}

void InputSampler::pointerUp(Vec2 p) {
    if (down_) released_ = true;
    down_ = false;
    pos_ = p;
}

void InputSampler::fingerDown(int id, Vec2 p) {
    for (auto& f : fingers_)
        if (f.id == id) return;
    fingers_.push_back({id, p, TouchPhase::Began, false});
}

void InputSampler::fingerMove(int id, Vec2 p) {
    for (auto& f : fingers_)
        if (f.id == id && !(f.pos == p)) {
            f.pos = p;
            f.moved = true;
        }
}

void InputSampler::fingerUp(int id) {
    for (auto& f : fingers_)
        if (f.id == id) f.phase = TouchPhase::Ended;
}

InputFrame InputSampler::sample() {
    InputFrame f;
    f.pressed = pressed_;
    f.held = down_;
    f.released = released_;
    f.position = pos_;
    // released_ keeps the touch for the frame in which the pointer went up, when down_ is already
    // false.
    if (down_ || released_) {
        TouchPhase phase = pressed_    ? TouchPhase::Began
                           : !down_    ? TouchPhase::Ended
                           : primaryMoved_ ? TouchPhase::Moved
                                           : TouchPhase::Stationary;
        f.touches.push_back({0, pos_, phase});
    }
    for (auto& g : fingers_) {
        TouchPhase phase = g.phase;
        if (phase != TouchPhase::Began && phase != TouchPhase::Ended)
            phase = g.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        f.touches.push_back({g.id, g.pos, phase});
    }
    f.keysPressed.swap(keys_);
    f.wheel = wheel_;
    wheel_ = 0;
    pressed_ = released_ = primaryMoved_ = false;
    // Ended fingers are dropped only after being copied into the frame, so their last phase still
    // gets out.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& g) { return g.phase == TouchPhase::Ended; }),
                   fingers_.end());
    for (auto& g : fingers_) {
        g.phase = TouchPhase::Stationary;
        g.moved = false;
    }
    return f;
}

}  // namespace qs
