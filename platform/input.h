#pragma once
// Pointer and touch input as the game reads it. The backend samples one InputFrame per frame.
#include <vector>

#include "platform/math.h"

namespace qs {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The few keys the game reacts to (desktop keyboards).
enum class Key { Space, Escape };

struct Touch {
    int id = 0;
    Vec2 position;  // screen pixels, origin at the lower left
    TouchPhase phase = TouchPhase::Began;
};

// What the backend samples for one frame. The primary pointer is the mouse or the first finger.
struct InputFrame {
    bool pressed = false;   // went down during this frame
    bool held = false;      // is down at the end of this frame
    bool released = false;  // went up during this frame
    Vec2 position;          // screen pixels, origin at the lower left
    std::vector<Touch> touches;
    std::vector<Key> keysPressed;  // went down during this frame
    float wheel = 0;               // wheel notches turned this frame; positive away from the player
};

class Input {
public:
    bool pointerPressed() const { return frame_.pressed; }
    bool pointerHeld() const { return frame_.held; }
    bool pointerReleased() const { return frame_.released; }
    Vec2 pointerPosition() const { return frame_.position; }
    int touchCount() const { return static_cast<int>(frame_.touches.size()); }
    // A touch index out of range reads as a cancelled touch rather than failing.
    const Touch& touch(int i) const {
        static const Touch none{-1, {}, TouchPhase::Canceled};
        return i >= 0 && static_cast<std::size_t>(i) < frame_.touches.size() ? frame_.touches[static_cast<std::size_t>(i)] : none;
    }
    bool keyPressed(Key k) const {
        for (Key p : frame_.keysPressed)
            if (p == k) return true;
        return false;
    }
    float wheel() const { return frame_.wheel; }
    const InputFrame& frame() const { return frame_; }
    void set(const InputFrame& f) { frame_ = f; }

private:
    InputFrame frame_;
};

// Turns a stream of pointer and finger events into per-frame InputFrames, as backends and the
// headless driver need: a press and release inside one frame still report both edges.
class InputSampler {
public:
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp(Vec2 p);
    // Extra fingers beyond the primary pointer; id > 0.
    void fingerDown(int id, Vec2 p);
    void fingerMove(int id, Vec2 p);
    void fingerUp(int id);
    void keyDown(Key k) { keys_.push_back(k); }
    void wheel(float notches) { wheel_ += notches; }
    // The frame to hand to the engine; clears the edges for the next one.
    InputFrame sample();
    bool down() const { return down_; }

private:
    struct Finger {
        int id;
        Vec2 pos;
        TouchPhase phase;
        bool moved;
    };
    bool down_ = false, pressed_ = false, released_ = false;
    Vec2 pos_;
    bool primaryMoved_ = false;
    std::vector<Finger> fingers_;
    std::vector<Key> keys_;
    float wheel_ = 0;
};

}  // namespace qs
