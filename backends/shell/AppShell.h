#pragma once
// The one app shell the desktop window and the web page drive. A backend owns its loop and its
// window; for each turn of that loop it hands the shell its events and the time that passed, and
// the shell does the rest the same way everywhere: pointer routing, pause and resume, fitting the
// cameras, the engine's frame, the mixer's sync, the particles and the decision to draw.
//
// Draw on change: the shell keeps what the frame shows (DrawList) and gathers it again only when
// the scene changed shape (Engine::sceneVersion). It draws when that list changed, when a value
// the renderer reads changed (pictureVersion: every such value is Watched), when something
// moves with time alone (an enabled animator, a particle stream, live particles), while the
// drawing side says it is busy (pictures still being painted, one a frame), or after redraw().
// Nothing on the game's side has to ask for it, and a still frame reads no part of the scene.
//
// Pace: the frame's answer says how long the backend may wait for its next frame if no event
// comes: 0 (the display's next refresh) after a frame that drew, while a pointer is down, while
// the engine has work due (starts, routines waiting a frame or a condition, a load) or after a
// frame that ran callbacks (their effects may show in the next frame's updates); otherwise the
// time to the engine's next delayed call, process timer or timed wait, infinite when none is
// due. The frame after a wait makes the waited time up in engine steps of at most
// kMaxFrameTime, so game time stays right however long the page slept.
#include <functional>
#include <string>
#include <vector>

#include "backends/gl/CameraFit.h"
#include "backends/gl/DrawList.h"
#include "backends/gl/ParticleSystem.h"
#include "backends/shell/TouchRouter.h"
#include "platform/objects.h"

namespace qs {

// Log lines written before the engine exists (the preference store's load report, say) wait
// here and reach the engine's log, in order, once it is attached.
class EarlyLog {
public:
    void write(const std::string& line);
    void attach(Engine& engine);
    std::function<void(const std::string&)> writer() {
        return [this](const std::string& line) { write(line); };
    }

private:
    Engine* engine_ = nullptr;
    std::vector<std::string> waiting_;
};

class AppShell {
public:
    static constexpr double kMaxFrameTime = 0.1;  // seconds: the longest engine step
    // The longest time made up after a wait with nothing due (an idle player's return): no timer
    // waits on it, and making up minutes would hold the first frame after it.
    static constexpr double kLongestCatchUp = 1;

    struct Hooks {
        std::function<void(const DrawList&, const ParticleSystem&)> draw;
        std::function<void(Engine&)> syncAudio;
        std::function<void(bool paused)> pauseAudio;
        // The drawing side still has work that shows in later frames (pictures to paint).
        std::function<bool()> busy;
    };
    AppShell(Engine& engine, Hooks hooks);

    Engine& engine() { return engine_; }
    TouchRouter& input() { return input_; }

    // The app went to (true) or came back from (false) the background: pointers are let go, the
    // game hears it once per change, audio pauses with it.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // The shown picture was lost or spoilt (window exposed or resized, context restored): the
    // next frame draws whatever its digest.
    void redraw() { redraw_ = true; }

    struct Step {
        bool drew = false;
        double waitSeconds = 0;  // how long the backend may wait for the next frame; may be infinite
    };
    // One frame: `elapsed` is the real time since the last one. Up to the wait the last frame
    // allowed (plus kMaxFrameTime) it is run as that many engine steps of at most kMaxFrameTime
    // each; beyond that it is cut (a stall or a machine that slept is not made up). What a wait
    // cut off reaches the engine as idle time (Engine::passIdleTime).
    Step frame(double elapsed);

    std::uint64_t framesRun() const { return frames_; }
    std::uint64_t framesDrawn() const { return drawn_; }
    const ParticleSystem& particles() const { return particles_; }

private:
    Engine& engine_;
    Hooks hooks_;
    TouchRouter input_;
    CameraFit fit_;
    ParticleSystem particles_{0x5eed};
    bool paused_ = false;
    bool redraw_ = true;
    bool drewAny_ = false;
    void gather();

    double span_ = kMaxFrameTime;  // the longest elapsed time the next frame makes up
    bool idleWait_ = false;        // the last frame allowed a wait: a longer gap was an idle player
    DrawList list_;
    std::uint64_t listScene_ = 0;    // Engine::sceneVersion the list was gathered at
    bool listChanged_ = false;       // since the last drawn frame
    std::uint64_t drawnPicture_ = 0;  // pictureVersion at the last drawn frame
    std::uint64_t frames_ = 0, drawn_ = 0;
};

}  // namespace qs
