#include "backends/shell/AppShell.h"
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

namespace qs {

void EarlyLog::write(const std::string& line) {
    if (engine_) engine_->log(line);
    else waiting_.push_back(line);
}

void EarlyLog::attach(Engine& engine) {
    engine_ = &engine;
    for (const std::string& line : waiting_) engine.log(line);
    waiting_.clear();
}

AppShell::AppShell(Engine& engine, Hooks hooks) : engine_(engine), hooks_(std::move(hooks)) {}

void AppShell::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) input_.releaseAll();
    engine_.applicationPause(paused);
    if (hooks_.pauseAudio) hooks_.pauseAudio(paused);
    redraw_ = true;
    span_ = kMaxFrameTime;  // time in the background is not made up
    idleWait_ = false;      // nor passed as idle time
}

AppShell::Step AppShell::frame(double elapsed) {
    // A wait the last answer allowed is made up in steps of at most kMaxFrameTime, so game time
    // stays right; a longer gap (a stall, a machine that slept) counts as kMaxFrameTime.
    const double span = std::clamp(std::isfinite(elapsed) ? elapsed : 0.0, 0.0, span_);
    // What an idle wait cut off still passed on screen: the player may be thinking. It reaches
    // the game as wall time only; after a stall or a pause nothing is passed.
    if (idleWait_ && !paused_ && std::isfinite(elapsed) && elapsed > span) engine_.passIdleTime(elapsed - span);
    const int steps = std::max(1, static_cast<int>(std::ceil(span / kMaxFrameTime - 1e-9)));
    const float dt = static_cast<float>(span / steps);
    for (int i = 0; i < steps; ++i) {
        fit_.apply(engine_);
        // The waited time passed before the events that ended it: the steps that make it up see
        // the pointer up where it was (a wait only follows a frame with no pointer down), and
        // the last one the input.
        engine_.frame(dt, i + 1 < steps ? InputFrame{false, false, false, engine_.input().pointerPosition(), {}, {}}
                                        : input_.sample());
        ++frames_;
        if (hooks_.syncAudio) hooks_.syncAudio(engine_);
        gather();
        particles_.update(list_.effects, dt);
    }
    bool moving = movesWithTime(list_) || particles_.count() > 0 || (hooks_.busy && hooks_.busy());
    Step step;
    if (redraw_ || !drewAny_ || moving || listChanged_ || pictureVersion() != drawnPicture_) {
        orderDrawList(list_);
        if (hooks_.draw) hooks_.draw(list_, particles_);
        drawnPicture_ = pictureVersion();
        listChanged_ = false;
        redraw_ = false;
        drewAny_ = true;
        step.drew = true;
        ++drawn_;
    }
    double due = engine_.secondsUntilDue();
    if (step.drew || moving || input_.anyDown() || due <= 0 || engine_.ranCallbacks())
        step.waitSeconds = 0;
    else
        step.waitSeconds = due;
    span_ = std::isfinite(step.waitSeconds) ? step.waitSeconds + kMaxFrameTime : kLongestCatchUp;
    idleWait_ = step.waitSeconds > 0;
    return step;
}

void AppShell::gather() {
    // The list is gathered again only when the scene changed shape; a new one that lists the
    // same pieces (an invisible helper made or dropped) changes nothing on screen.
    if (engine_.sceneVersion() != listScene_) {
        listScene_ = engine_.sceneVersion();
        DrawList fresh = gatherDrawList(engine_);
        if (!(fresh == list_)) {
            list_ = std::move(fresh);
            listChanged_ = true;
        }
    }
}

}  // namespace qs
