#pragma once
// Time and timers: the frame's time, and what a timed routine waits for between its steps.
#include <cstdint>
#include <functional>

namespace qs {

struct Time {
    float deltaTime = 0;       // this frame's length in seconds
    // This frame's share of the time the app spent in the foreground: deltaTime plus an idle wait
    // before it that the backend did not make up in steps (Engine::passIdleTime). Timers of the
    // player's time on a screen count by it; game time and due work go by deltaTime.
    double wallDeltaTime = 0;
    double time = 0;           // seconds since the run started
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;  // a request to the backend; -1 means its own default
};

// What a timed routine waits for before its next step.
struct Wait {
    enum Kind { Frame, Seconds, Until, Done };
    Kind kind = Done;
    double seconds = 0;
    std::function<bool()> condition;
    static Wait frame() { return {Frame, 0, {}}; }
    static Wait forSeconds(double s) { return {Seconds, s, {}}; }
    static Wait until(std::function<bool()> c) { return {Until, 0, std::move(c)}; }
    static Wait done() { return {Done, 0, {}}; }
};

}  // namespace qs
