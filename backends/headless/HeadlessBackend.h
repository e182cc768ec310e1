#pragma once
// Runs the engine at a fixed frame time with input that a test or the simulator drives.
#include "platform/engine.h"
#include "platform/input.h"

namespace qs {

class HeadlessBackend {
public:
    explicit HeadlessBackend(Engine& engine, float frameTime = 1.0f / 60.0f) : engine_(engine), dt_(frameTime) {}

    void setFrameTime(float dt) { dt_ = dt; }
    float frameTime() const { return dt_; }
    InputSampler& input() { return input_; }

    // Runs one frame with the input gathered since the last one.
    void step() { engine_.frame(dt_, input_.sample()); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    // Runs frames until at least `seconds` of frame time have passed.
    void runFor(double seconds) {
        double end = engine_.time().time + seconds - 1e-9;
        while (engine_.time().time < end) step();
    }

    // Pointer helpers in screen pixels, each ending with one frame.
    void press(Vec2 p) { input_.pointerDown(p); step(); }
    void moveTo(Vec2 p) { input_.pointerMove(p); step(); }
    void release() { input_.pointerUp(lastPos()); step(); }
    void tap(Vec2 p) { press(p); release(); }

private:
    Vec2 lastPos() { return engine_.input().pointerPosition(); }
    Engine& engine_;
    float dt_;
    InputSampler input_;
};

}  // namespace qs
