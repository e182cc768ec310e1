#pragma once
// Routes a window's pointer events into the engine's input, the same way on every backend: the
// mouse and the first finger down are one primary pointer (a finger that holds it keeps the
// mouse out, and the mouse held keeps fingers from taking it); every further finger is an extra
// touch numbered 1, 2, ... in the order they came down, numbering restarting once all are up.
// Positions are drawable pixels with the origin at the lower left; finger identifiers are the
// platform's own.
#include <map>

#include "platform/input.h"

namespace qs {

class TouchRouter {
public:
    void fingerDown(long finger, Vec2 p);
    void fingerMove(long finger, Vec2 p);
    void fingerUp(long finger, Vec2 p);  // also a cancelled touch
    // False when the event is not taken (the left button only; a finger holds the pointer).
    bool mouseDown(Vec2 p);
    bool mouseMove(Vec2 p);
    bool mouseUp(Vec2 p);
    void keyDown(Key k) { sampler_.keyDown(k); }
    void wheel(float notches) { sampler_.wheel(notches); }
    // Lets go of everything (the app went to the background mid-stroke).
    void releaseAll();

    // The frame's input; clears the edges for the next one.
    InputFrame sample() { return sampler_.sample(); }
    // Whether a pointer or finger is down now.
    bool anyDown() const { return sampler_.down() || !extra_.empty(); }
    bool fingerHoldsPointer() const { return hasPrimaryFinger_; }

private:
    InputSampler sampler_;
    bool mouseDown_ = false;
    bool hasPrimaryFinger_ = false;
    long primaryFinger_ = -1;
    std::map<long, int> extra_;  // platform finger -> touch id (1, 2, ...)
    int nextId_ = 1;
    Vec2 last_;
};

}  // namespace qs
