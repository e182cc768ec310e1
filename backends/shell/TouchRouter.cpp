/*
 * Turns mouse and finger events into one primary pointer and numbered extra touches for the
 * sampler. A primary press belongs to the mouse or to one finger until that owner lets go, and
 * last_ follows the primary position so that releaseAll() can end a press without an event to tell
 * it where.
 */
#include "backends/shell/TouchRouter.h"

namespace qs {

void TouchRouter::fingerDown(long finger, Vec2 p) {
    // A repeated down of a finger already known matches neither branch and is dropped, so it gets
    // no second id.
    if (!hasPrimaryFinger_ && !mouseDown_ && !sampler_.down()) {
        hasPrimaryFinger_ = true;
        primaryFinger_ = finger;
        last_ = p;
        sampler_.pointerDown(p);
    } else if (!(hasPrimaryFinger_ && finger == primaryFinger_) && !extra_.count(finger)) {
        int id = nextId_++;
        extra_[finger] = id;
        sampler_.fingerDown(id, p);
    }
}

void TouchRouter::fingerMove(long finger, Vec2 p) {
    if (hasPrimaryFinger_ && finger == primaryFinger_) {
        last_ = p;
        sampler_.pointerMove(p);
    } else if (auto it = extra_.find(finger); it != extra_.end()) {
        sampler_.fingerMove(it->second, p);
    }
}

void TouchRouter::fingerUp(long finger, Vec2 p) {
    if (hasPrimaryFinger_ && finger == primaryFinger_) {
        hasPrimaryFinger_ = false;
        primaryFinger_ = -1;
        last_ = p;
        sampler_.pointerUp(p);
    } else if (auto it = extra_.find(finger); it != extra_.end()) {
        sampler_.fingerUp(it->second);
        extra_.erase(it);
    }
    // With extras 1 and 2 down, lifting 1 makes the next extra 3; numbers restart once no finger
    // is left.
    if (extra_.empty() && !hasPrimaryFinger_) nextId_ = 1;
}

bool TouchRouter::mouseDown(Vec2 p) {
    if (hasPrimaryFinger_ || mouseDown_) return false;
    mouseDown_ = true;
    last_ = p;
    sampler_.pointerDown(p);
    return true;
}

bool TouchRouter::mouseMove(Vec2 p) {
    if (hasPrimaryFinger_) return false;
    last_ = p;
    sampler_.pointerMove(p);
    return true;
}

bool TouchRouter::mouseUp(Vec2 p) {
    if (hasPrimaryFinger_ || !mouseDown_) return false;
    mouseDown_ = false;
    last_ = p;
    sampler_.pointerUp(p);
    return true;
}

void TouchRouter::releaseAll() {
    for (auto& [finger, id] : extra_) sampler_.fingerUp(id);
    extra_.clear();
    nextId_ = 1;
    if (sampler_.down()) sampler_.pointerUp(last_);
    // With the owners cleared, a late up event from before the release finds nothing to end.
    mouseDown_ = false;
    hasPrimaryFinger_ = false;
    primaryFinger_ = -1;
}

}  // namespace qs
