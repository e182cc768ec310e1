// The game in a web page: WebGL 1 through Emscripten's own html5 interface, the browser's
// animation-frame callback as the loop, touch (with multi-touch) and mouse as the pointer, page
// visibility as the app's background and return, local storage as the preference store, Web
// Audio after the first gesture. "?demo" (or "?demo=N") shows the renderer's demo scene.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/audio/Mixer.h"
#include "backends/gl/DemoScene.h"
#include "backends/gl/GlRenderer.h"
#include "backends/shell/AppShell.h"
#include "backends/shell/GameHost.h"
#include "backends/web/Snapshot.h"
#include "backends/web/StoragePrefs.h"
#include "backends/web/WebPlatform.h"
#include "platform/engine.h"
#include "platform/input.h"


EM_JS(int, qs_js_demo_background, (), {
    var m = /[?&]demo(=([0-9]+))?(&|$)/.exec(location.search);
    return m ? (m[2] ? parseInt(m[2], 10) : 0) : -1;
});

// The safe-area insets (CSS pixels, from the page's probe element, which is padded by the
// browser's env(safe-area-inset-*)) and the reduced-motion preference: out[0..3] left, right,
// top, bottom; out[4] 1 when the player asked for less motion.
EM_JS(void, qs_js_screen_traits, (double* out), {
    var probe = document.getElementById("safe-probe");
    var s = probe ? getComputedStyle(probe) : null;
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    HEAPF64[(out >> 3) + 0] = s ? px(s.paddingLeft) : 0;
    HEAPF64[(out >> 3) + 1] = s ? px(s.paddingRight) : 0;
    HEAPF64[(out >> 3) + 2] = s ? px(s.paddingTop) : 0;
    HEAPF64[(out >> 3) + 3] = s ? px(s.paddingBottom) : 0;
    HEAPF64[(out >> 3) + 4] = window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

// "?adpreview=interstitial" (rewarded, appopen, banner, collapsible, collapsed) puts that advert
// on screen at start.
EM_JS(int, qs_js_ad_preview, (), {
    var m = /[?&]adpreview=([a-z]+)/.exec(location.search);
    return m ? ["interstitial", "rewarded", "appopen", "banner", "collapsible", "collapsed"].indexOf(m[1]) + 1 : 0;
});

// "?collapsible" asks for the direct network's collapsible banner at every level set-up.
EM_JS(int, qs_js_collapsible, (), { return /[?&]collapsible(=|&|$)/.test(location.search) ? 1 : 0; });

namespace qs {
namespace {

// Mean of the recent values, for the frame statistics.
struct Recent {
    double values[120] = {};
    int count = 0, next = 0;
    void add(double v) {
        values[next] = v;
        next = (next + 1) % 120;
        count = std::min(count + 1, 120);
    }
    double mean() const {
        double s = 0;
        for (int i = 0; i < count; ++i) s += values[i];
        return count ? s / count : 0;
    }
};

struct WebApp {
    LocalStorage storage;
    std::unique_ptr<StoragePrefs> prefs;
    std::unique_ptr<WebDevice> device;
    WebHaptics haptics;
    std::unique_ptr<Engine> demoEngine;
    std::unique_ptr<HostedGame> game;
    Engine* engine = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<Mixer> mixer;
    std::vector<float> audioBuffer;

    double lastTime = -1;
    bool drewFirst = false;
    bool contextLost = false;  // the game runs on; drawing waits for the context to come back
    // The page asks for an animation frame only while the shell wants frames at display rate;
    // otherwise a timer brings the next frame, and any input asks for one at once.
    bool framePending = false;
    long timer = 0;
    double timerAt = 0;  // when the timer fires, ms on the page's clock
    double dpr = 1;
    Vec2 cssSize{1, 1};
    Recent interval, gameCpu, drawCpu;
    double drawStart = 0, lastDrawCpu = 0;
    std::string snapshot;
    EarlyLog early;

    // CSS pixels relative to the page -> drawable pixels, origin lower left.
    Vec2 toPixels(double clientX, double clientY) const {
        double r[4];
        web::canvasRect(r);
        Vec2 screen = engine->screenSize();
        double sx = r[2] > 0 ? screen.x / r[2] : 1, sy = r[3] > 0 ? screen.y / r[3] : 1;
        return {static_cast<float>((clientX - r[0]) * sx), static_cast<float>(screen.y - (clientY - r[1]) * sy)};
    }

    // The canvas's drawing buffer at its CSS size in device pixels; returns that size.
    Vec2 sizeCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size("#canvas", &w, &h);
        dpr = emscripten_get_device_pixel_ratio();
        if (!(dpr > 0)) dpr = 1;
        int pw = std::max(1, static_cast<int>(std::lround(w * dpr))), ph = std::max(1, static_cast<int>(std::lround(h * dpr)));
        int cw = 0, ch = 0;
        emscripten_get_canvas_element_size("#canvas", &cw, &ch);
        if (cw != pw || ch != ph) emscripten_set_canvas_element_size("#canvas", pw, ph);
        cssSize = {static_cast<float>(w), static_cast<float>(h)};
        return {static_cast<float>(pw), static_cast<float>(ph)};
    }

    void resize() {
        engine->setScreenSize(sizeCanvas());
        double t[5] = {};
        qs_js_screen_traits(t);
        auto dev = [this](double css) { return static_cast<float>(css * dpr); };
        engine->setScreenTraits({dev(t[0]), dev(t[1]), dev(t[2]), dev(t[3]), static_cast<float>(dpr), t[4] != 0});
    }

    void frame(double nowMs) {
        resize();
        double elapsed = lastTime < 0 ? 1.0 / 60.0 : (nowMs - lastTime) / 1000.0;
        if (lastTime >= 0) interval.add(nowMs - lastTime);
        lastTime = nowMs;
        double t0 = emscripten_get_now();
        lastDrawCpu = 0;
        AppShell::Step step = shell->frame(elapsed);
        double t1 = emscripten_get_now();
        gameCpu.add(t1 - t0 - lastDrawCpu);
        if (step.drew) drawCpu.add(lastDrawCpu);
        if (step.drew && !drewFirst) {
            drewFirst = true;
            web::markFirstFrame();
        }
        schedule(step.waitSeconds);
    }

    void schedule(double waitSeconds);
    void wake() { schedule(0); }
};

WebApp* app = nullptr;

EM_BOOL onFrame(double time, void*) {
    app->framePending = false;
    app->frame(time);
    return EM_FALSE;  // the next one is asked for by schedule()
}

// A frame the engine's timers asked for runs here, not in an animation frame:
// it usually draws nothing, and when it does, the browser shows it at its next refresh.
void onTimer(void*) {
    app->timer = 0;
    if (!app->framePending) app->frame(emscripten_get_now());
}

void WebApp::schedule(double waitSeconds) {
    if (framePending) return;
    if (waitSeconds <= 0) {
        if (timer) emscripten_clear_timeout(timer);
        timer = 0;
        framePending = true;
        emscripten_request_animation_frame(onFrame, nullptr);
    } else if (waitSeconds < 86400) {
        // A timer for the next due work; one set earlier for later work gives way. Nothing due
        // (an infinite wait) or not for a day: only an event asks for a frame.
        const double at = emscripten_get_now() + waitSeconds * 1000;
        if (timer && at >= timerAt) return;
        if (timer) emscripten_clear_timeout(timer);
        timerAt = at;
        timer = emscripten_set_timeout(onTimer, waitSeconds * 1000, nullptr);
    }
}

// Browsers give the wheel as a distance (pixels, lines or pages, positive towards the player);
// the game reads notches away from the player, about 100 pixels or 3 lines each.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
    const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100 : e->deltaMode == DOM_DELTA_LINE ? 3 : 1;
    app->shell->input().wheel(static_cast<float>(-e->deltaY / perNotch));
    app->wake();
    return EM_TRUE;  // the page itself never scrolls
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    TouchRouter& in = app->shell->input();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 p = app->toPixels(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        long id = static_cast<long>(t.identifier);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: in.fingerDown(id, p); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: in.fingerMove(id, p); break;
            default: in.fingerUp(id, p); break;  // end and cancel
        }
    }
    app->wake();
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    TouchRouter& in = app->shell->input();
    if (in.fingerHoldsPointer()) return EM_FALSE;
    Vec2 p = app->toPixels(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
    bool taken = false;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) taken = in.mouseDown(p);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) taken = in.mouseUp(p);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) in.mouseMove(p);
    app->wake();
    return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    app->shell->setPaused(e->hidden != 0);
    app->wake();
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    app->shell->redraw();
    app->wake();
    return EM_FALSE;
}

void say(const std::string& line) { app->early.write(line); }

// Phones drop WebGL contexts of pages in the background. Accepting the loss (true) lets the
// browser restore the context; the renderer is then made afresh, its GL objects being gone.
EM_BOOL onContextLost(int, const void*, void*) {
    app->contextLost = true;
    app->engine->log("web: WebGL context lost");
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
    app->renderer = std::make_unique<GlRenderer>(say);
    app->contextLost = !app->renderer->init();
    app->engine->log(app->contextLost ? "web: WebGL context came back unusable" : "web: WebGL context restored");
    app->shell->redraw();
    app->wake();
    return EM_TRUE;
}

}  // namespace
}  // namespace qs

extern "C" {

// The test hook: a JSON snapshot of the running game (read only).
EMSCRIPTEN_KEEPALIVE const char* qs_snapshot() {
    using namespace qs;
    if (!app || !app->engine) return "{}";
    SnapshotExtras x;
    if (app->game) {
        x.figure = app->game->figureTubes();
        x.hint = app->game->hintSteps();
    }
    x.devicePixelRatio = app->dpr;
    x.hapticPulses = app->haptics.pulses();
    x.audioStarted = app->mixer != nullptr;
    x.paused = app->shell->paused();
    x.frameInterval = app->interval.mean();
    x.gameCpu = app->gameCpu.mean();
    x.drawCpu = app->drawCpu.mean();
    x.drawCalls = app->renderer->stats().drawCalls;
    x.framesRun = static_cast<double>(app->shell->framesRun());
    x.framesDrawn = static_cast<double>(app->shell->framesDrawn());
    app->snapshot = snapshotJson(*app->engine, x);
    return app->snapshot.c_str();
}

// Called by the page's audio glue at the first gesture; returns the buffer it mixes into.
EMSCRIPTEN_KEEPALIVE float* qs_audio_init(int sampleRate, int frames) {
    if (!qs::app || frames <= 0 || frames > 16384) return nullptr;
    if (!qs::app->mixer) {
        qs::app->mixer = std::make_unique<qs::Mixer>(sampleRate);
        qs::app->audioBuffer.assign(static_cast<std::size_t>(frames), 0.0f);
        qs::app->engine->log("audio: started at " + std::to_string(sampleRate) + " Hz");
    }
    return qs::app->audioBuffer.data();
}

EMSCRIPTEN_KEEPALIVE void qs_audio_mix(float* out, int frames) {
    if (!qs::app || !qs::app->mixer) return;
    frames = std::min(frames, static_cast<int>(qs::app->audioBuffer.size()));
    qs::app->mixer->mix(out, frames, 1);
}

// Another page of the game changed a stored entry (value null: removed).
EMSCRIPTEN_KEEPALIVE void qs_storage_changed(const char* key, const char* value) {
    if (!qs::app || !qs::app->prefs || !key) return;
    const std::string v = value ? value : "";
    qs::app->prefs->changedElsewhere(key, value ? &v : nullptr);
}

}  // extern "C"

namespace qs {
namespace {

// The store, the game and its first screen.
void startGame(const GameHost& host) {
    // Lines written before the engine exists (the store's load report) wait for it.
    app->prefs = std::make_unique<StoragePrefs>(app->storage, say);
    app->storage.watch(StoragePrefs::kPrefix);
    app->device = std::make_unique<WebDevice>(say);

    int demo = qs_js_demo_background();
    if (demo >= 0) {
        app->demoEngine = std::make_unique<Engine>();
        app->engine = app->demoEngine.get();
        app->engine->setPrefs(app->prefs.get());
        app->engine->setDevice(app->device.get());
        app->engine->setHaptics(&app->haptics);
    } else {
        GameOptions go;
        go.dataDir = "/data";
        // One folder at the root of the in-memory file system (a plain call: the general one
        // walks and checks the path a part at a time).
        ::mkdir(go.dataDir.c_str(), 0755);
        // The folder is in memory only: the service log's lines go to the game, not to a file.
        go.serviceLogFile = false;
        go.levelsDir = "/content/levels";
        go.buildSettings = "/content/build_settings.json";
        go.remoteFile = "/content/remote_config.json";
        static const char* const previews[] = {"", "interstitial", "rewarded", "appopen", "banner", "collapsible", "collapsed"};
        go.adPreview = previews[std::clamp(qs_js_ad_preview(), 0, 6)];
        go.collapsibleBanner = qs_js_collapsible() != 0;
        go.prefs = app->prefs.get();
        go.device = app->device.get();
        go.haptics = &app->haptics;
        app->game = host.make(go);
        app->engine = &app->game->engine();
    }
    app->engine->log().setSink([](const std::string& line) { web::consoleLine(line); });
    app->early.attach(*app->engine);
    AppShell::Hooks hooks;
    hooks.draw = [](const DrawList& list, const ParticleSystem& particles) {
        if (app->contextLost) return;
        double t0 = emscripten_get_now();
        app->renderer->draw(*app->engine, list, particles);
        app->lastDrawCpu = emscripten_get_now() - t0;
    };
    hooks.syncAudio = [](Engine& e) {
        if (app->mixer) app->mixer->sync(e);
    };
    hooks.pauseAudio = [](bool on) { web::suspendAudio(on); };
    hooks.busy = [] { return !app->contextLost && app->renderer->picturesToPaint() > 0; };
    app->shell = std::make_unique<AppShell>(*app->engine, hooks);
    app->resize();
    if (demo >= 0) startDemoScene(*app->engine, demo);
    else app->game->start();
}

// The first frame, then the input and page handlers; false when the shaders did not build.
bool showFirstFrame() {
    if (!app->renderer->init()) return false;
    // The first frame at once rather than at the next animation frame: the browser shows it at
    // its next refresh either way, and the loading screen goes a refresh sooner.
    app->frame(emscripten_get_now());

    // Input and page events from the first frame on (the page showed only its loading screen
    // until then).
    emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE, onWheel);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    web::installAudio();
    return true;
}

}  // namespace
}  // namespace qs

int qs::runWindow(int, char**, const GameHost& host) {
    app = new WebApp();  // lives as long as the page

    // The context and the renderer's shaders first: the driver builds the shaders while the
    // game sets up its first screen. Sized before the context exists, so its buffers are made
    // once, at the final size. The page usually made the context already, with these
    // attributes, while the code was compiling; the request below then returns that one.
    app->sizeCanvas();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_TRUE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    // The renderer uses plain WebGL 1; turning on every extension the browser offers costs tens
    // of milliseconds at start-up for nothing.
    attrs.enableExtensionsByDefault = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0) {
        attrs.antialias = EM_FALSE;
        ctx = emscripten_webgl_create_context("#canvas", &attrs);
    }
    if (ctx <= 0 || emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        web::consoleLine("web: this browser cannot make a WebGL context");
        return 1;
    }
    app->renderer = std::make_unique<GlRenderer>(say);
    app->renderer->begin();

    // In one piece: a zero-delay timer before each later stage let the browser's own work in
    // between and brought the first frame about 30 ms later, for no measurable gain in blocking time.
    startGame(host);
    return showFirstFrame() ? 0 : 1;
}

