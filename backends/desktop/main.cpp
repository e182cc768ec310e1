// quillstroke: the game in a desktop window (SDL2, OpenGL ES 2), mouse or touch.
//
//   quillstroke [--data DIR] [--levels DIR] [--size WxH] [--seed N] [--quiet]
//               [--frames N [--screenshot FILE]] [--dt S] [--demo [BACKGROUND]] [--reduced-motion]
//               [--ad-preview interstitial|rewarded|appopen|banner|collapsible|collapsed] [--collapsible-banner]
//               [--ad-fill NETWORK FORMAT RATE] [--ad-latency NETWORK FORMAT S] [--ad-fail-loads NETWORK FORMAT N]
//               [--ad-fail-show NETWORK FORMAT [N]] [--ad-network NAME]
//
// --frames runs N frames at a fixed frame time (1/60 s unless --dt says otherwise) and quits;
// with --screenshot the last frame is saved as a PNG first. --demo shows the renderer's own demo
// scene instead of the game. --reduced-motion (or QUILLSTROKE_REDUCED_MOTION set to anything but
// 0) asks the game for gentle motion, as a phone's accessibility setting does.
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/audio/AlsaChatter.h"
#include "backends/audio/Mixer.h"
#include "backends/desktop/DesktopDevice.h"
#include "backends/desktop/PointerInput.h"
#include "backends/desktop/Screenshot.h"
#include "backends/desktop/SdlHaptics.h"
#include "backends/gl/DemoScene.h"
#include "backends/gl/GlRenderer.h"
#include "backends/shell/AppShell.h"
#include "backends/shell/GameHost.h"
#include "platform/engine.h"
#include "runtime/prefs/DataDir.h"
#include "runtime/prefs/FilePrefs.h"
#include "runtime/sdk/AdSetting.h"

namespace {

// The values here are the defaults, which parse overwrites one option at a time, so a field no
// option touched still holds its default. An empty string means the option was not given, except
// that adPreview is handed on to the game as it is.
struct Options {
    std::string dataDir, levelsDir, screenshot, adPreview;
    int width = 540, height = 960;
    // Negative means an ordinary interactive run. parse refuses zero and negative counts from the
    // command line, so the tests "< 0" and "> 0" further down split interactive from scripted runs
    // with no third case.
    int frames = -1;
    float dt = 1.0f / 60.0f;
    // Set by --frames, --dt, or --screenshot on its own. --dt alone leaves frames at -1, so the
    // loop still waits and paces itself like an interactive run, but each frame tells the game
    // that dt seconds have passed.
    bool fixedDt = false;
    std::uint64_t seed = 1;
    bool demo = false;
    int demoBackground = 0;
    bool quiet = false;
    bool collapsibleBanner = false;
    bool reducedMotion = false;
    std::vector<qs::AdSetting> adSettings;
};

// The environment's wish for less motion: a set variable other than "0" or empty.
bool reducedMotionFromEnvironment() {
    // getenv gives null for an unset variable, so that test has to come before the first character
    // is read and before the string is built.
    const char* v = std::getenv("QUILLSTROKE_REDUCED_MOTION");
    return v && *v && std::string(v) != "0";
}

// Goes to standard output, while the complaints in parse go to stderr. The text is kept by hand,
// so an option added to parse needs its line here as well.
void usage() {
    std::puts(
        "usage: quillstroke [options]\n"
        "Trace each figure in one stroke with the mouse or a finger. Esc closes, F11 toggles full screen.\n"
        "\n"
        "  --data DIR          keep progress and logs in DIR (default: the user's data folder, see README)\n"
        "  --levels DIR        read the level files from DIR instead of the shipped ones\n"
        "  --size WxH          window size in pixels before fitting the display, each 64..8192 (default 540x960)\n"
        "  --seed N            seed of the game's random numbers (default 1)\n"
        "  --quiet             print nothing from the game's log\n"
        "  --frames N          run N frames at a fixed frame time, then quit\n"
        "  --screenshot FILE   save the last frame as a PNG (runs 60 frames unless --frames says)\n"
        "  --dt S              fixed frame time in seconds, in (0, 1] (default 1/60 with --frames)\n"
        "  --demo [N]          show the renderer's demo scene on background N instead of the game\n"
        "  --ad-preview KIND   put an advert on screen at start: interstitial, rewarded, appopen, banner,\n"
        "                      collapsible or collapsed\n"
        "  --collapsible-banner  ask for the collapsible banner at every level set-up\n"
        "  --ad-fill NETWORK FORMAT RATE    share of the loads that fill, 0..1 (NETWORK mediation:\n"
        "                      interstitial, rewarded, appopen, banner; direct: banner, mrec,\n"
        "                      collapsible, interstitial, rewarded; FORMAT all for every one)\n"
        "  --ad-latency NETWORK FORMAT S    seconds from a load to its answer, 0..3600\n"
        "  --ad-fail-loads NETWORK FORMAT N the next N loads fail\n"
        "  --ad-fail-show NETWORK FORMAT [N] the next N shows (default 1) of a full-screen advert fail\n"
        "  --ad-network NAME   network name of the mediation adverts' paid impressions\n"
        "  --reduced-motion    gentle motion: a softer failure shake and short fades (also when the\n"
        "                      environment variable QUILLSTROKE_REDUCED_MOTION is set, except to 0)\n"
        "  -h, --help          print this help and exit");
}

// Reads the arguments from left to right and stops at the first bad one with a message on stderr;
// the caller turns false into exit status 2. When an option is repeated the later value wins,
// except for the advert settings, which pile up in order. Rules that depend on several options
// wait until after the loop.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Fetches the option's argument and moves i onto it, so the loop's own ++i then goes to
        // the next option. A missing argument is reported here, which is why callers just return
        // false on null. The next word is taken even if it starts with dashes.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quillstroke: %s needs %s\n", a.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else if (a == "--data") {
            if (!(v = value("a folder"))) return false;
            o.dataDir = v;
        } else if (a == "--levels") {
            if (!(v = value("a folder"))) return false;
            o.levelsDir = v;
        } else if (a == "--screenshot") {
            if (!(v = value("a file name"))) return false;
            o.screenshot = v;
        } else if (a == "--frames") {
            if (!(v = value("a count"))) return false;
            // atoi gives 0 for text that is not a number, so the check for a positive count
            // refuses "abc" as well as "0" and "-5".
            o.frames = std::atoi(v);
            o.fixedDt = true;
            if (o.frames <= 0) {
                std::fprintf(stderr, "quillstroke: --frames needs a positive count\n");
                return false;
            }
        } else if (a == "--dt") {
            if (!(v = value("seconds"))) return false;
            o.dt = std::strtof(v, nullptr);
            o.fixedDt = true;
            // Written as a negated range so that NaN is refused too: every comparison with NaN is
            // false. Text that is no number comes back from strtof as 0 and fails the first half.
            if (!(o.dt > 0 && o.dt <= 1)) {
                std::fprintf(stderr, "quillstroke: --dt needs seconds in (0, 1]\n");
                return false;
            }
        } else if (a == "--size") {
            if (!(v = value("WxH"))) return false;
            // Both numbers must be read before the range is looked at: "540" alone converts one
            // value and is refused, even though height still holds a valid default.
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64 || o.width > 8192 ||
                o.height > 8192) {
                std::fprintf(stderr, "quillstroke: --size needs WxH, each 64..8192\n");
                return false;
            }
        } else if (a == "--seed") {
            if (!(v = value("a number"))) return false;
            o.seed = std::strtoull(v, nullptr, 10);
        } else if (a == "--demo") {
            o.demo = true;
            // The background number is optional, so the next word is consumed only when it begins
            // with a digit. In "--demo --quiet" the second word stays in place for the next round
            // of the loop.
            if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') o.demoBackground = std::atoi(argv[++i]);
        } else if (a == "--ad-preview") {
            if (!(v = value("an advert format"))) return false;
            // The kind is not checked here; the text goes to the game through GameOptions.
            o.adPreview = v;
        } else if (a.rfind("--ad-", 0) == 0 && qs::isAdSetting(a.substr(5))) {
            // The arguments up to the next option (a network name may hold spaces when quoted).
            std::vector<std::string> args;
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) args.emplace_back(argv[++i]);
            qs::AdSetting setting;
            // An empty string means the setting was accepted; otherwise it holds the reason.
            // Nothing is added to the list until that is known.
            std::string problem = qs::parseAdSetting(a.substr(5), args, setting);
            if (!problem.empty()) {
                std::fprintf(stderr, "quillstroke: %s: %s\n", a.c_str(), problem.c_str());
                return false;
            }
            o.adSettings.push_back(setting);
        } else if (a == "--collapsible-banner") {
            o.collapsibleBanner = true;
        } else if (a == "--reduced-motion") {
            o.reducedMotion = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else {
            std::fprintf(stderr, "quillstroke: unknown option %s (quillstroke --help lists them)\n", a.c_str());
            return false;
        }
    }
    // Done after the loop so the order of --screenshot and --frames does not matter. With the
    // default dt the 60 frames make one second of game time; with --dt 0.5 they make 30 seconds.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 60, o.fixedDt = true;
    // The environment can only switch gentle motion on: a value of 0 does not cancel
    // --reduced-motion.
    if (reducedMotionFromEnvironment()) o.reducedMotion = true;
    return true;
}

// Joins the mixer to an SDL output device. SDL calls callback on its own audio thread while the
// main loop calls sync, so the two share the mixer under the device lock. The object must stay at
// one address while the device is open, because SDL holds a pointer to it. A device of 0 means
// silence, and every method copes with that.
struct AudioOut {
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<qs::Mixer> mixer;

    static void callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<AudioOut*>(user);
        // SDL counts bytes and the mixer takes frames, each two floats or 8 bytes: a buffer of
        // 1024 stereo frames arrives as 8192 bytes and is passed on as 1024.
        self->mixer->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2), 2);
    }

    void open(const std::function<void(const std::string&)>& log) {
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &AudioOut::callback;
        want.userdata = this;
        // Made before the device is opened, since the callback uses it without a null check. It
        // also stays when opening fails, so sync goes on feeding it on a silent machine.
        mixer = std::make_unique<qs::Mixer>(want.freq);
        int outputs = SDL_GetNumAudioDevices(0);
        // The last argument, 0, allows no changes to the wanted format. SDL converts where the
        // hardware differs, so the callback can count on stereo floats at 44100 Hz.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device) {
            // A machine with no sound output is normal (servers, containers): one calm line.
            // Outputs that exist but will not open are a fault and say why.
            if (outputs == 0) log("audio: no sound output on this machine; the game plays silently");
            else log(std::string("audio: cannot open the sound output (") + SDL_GetError() + "); playing silently");
            return;
        }
        // SDL opens a device paused; the callback starts being called for sound only from here on.
        SDL_PauseAudioDevice(device, 0);
    }
    void pause(bool on) {
        if (device) SDL_PauseAudioDevice(device, on ? 1 : 0);
    }
    void sync(qs::Engine& e) {
        if (!mixer) return;
        // Holding the device lock keeps the callback from running while the mixer takes over the
        // engine's state. Keep slow work out of this stretch, or the output may run dry.
        if (device) SDL_LockAudioDevice(device);
        mixer->sync(e);
        if (device) SDL_UnlockAudioDevice(device);
    }
    void close() {
        // SDL_CloseAudioDevice returns only when the callback is finished. Setting device to 0
        // afterwards makes a second close harmless, which matters because the destructor calls it
        // again after the explicit one in runWindow.
        if (device) SDL_CloseAudioDevice(device);
        device = 0;
    }
    ~AudioOut() { close(); }
};

}  // namespace

// Runs the program from command line to exit status: 2 for refused arguments or an unusable data
// folder, 1 when start-up or the screenshot fails, otherwise 0. Services are set up first, then
// the engine that points to them, then the shell that steps it; the loop feeds events in and swaps
// drawn frames out.
int qs::runWindow(int argc, char** argv, const qs::GameHost& host) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    if (std::string why; !opt.dataDir.empty() && !qs::makeDataDir(opt.dataDir, why)) {
        std::fprintf(stderr, "quillstroke: cannot use %s as the data folder: %s\n", opt.dataDir.c_str(), why.c_str());
        return 2;
    }

    auto stderrLog = [&opt](const std::string& line) {
        if (!opt.quiet) std::fprintf(stderr, "%s\n", line.c_str());
    };

    // Without this SDL also reports each touch as a made-up mouse event, and one finger would
    // arrive as two pointers.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "quillstroke: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    qs::alsaChatter::capture();
    // Started apart from video so that a failure here is only logged and the game runs on, whereas
    // a video failure ends the program.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) stderrLog(std::string("audio: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);

    // A phone-shaped window that fits the display.
    SDL_Rect usable{0, 0, 1920, 1080};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The tighter of the two sides decides, 8 percent of the display is left free, and the 1
    // prevents enlarging. For 1080x1920 on a usable 1920x1080 the height gives 0.92 * 1080 / 1920
    // = 0.5175, so the window becomes 558x993 and keeps its shape.
    float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / static_cast<float>(opt.height),
                          0.92f * static_cast<float>(usable.w) / static_cast<float>(opt.width)});
    if (opt.frames > 0) fit = 1;  // a scripted run keeps its exact size
    int w = static_cast<int>(static_cast<float>(opt.width) * fit), h = static_cast<int>(static_cast<float>(opt.height) * fit);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow("Quillstroke", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        // no multisampling on this display: try once more without it
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow("Quillstroke", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    }
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!window || !gl) {
        std::fprintf(stderr, "quillstroke: cannot open an OpenGL ES 2 window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // A scripted run turns vsync off and goes as fast as it can. The result is not needed: where
    // vsync is not granted, the pacing at the end of the loop takes over.
    SDL_GL_SetSwapInterval(opt.frames > 0 ? 0 : 1);

    // Platform services. The store's load report reaches the game's log once the engine exists.
    std::string dataDir = opt.dataDir.empty() ? qs::defaultDataDir(host.dataFolderName) : opt.dataDir;
    // The services below want a log before there is an engine to own one, so they get this writer,
    // which early.attach later ties to the engine.
    qs::EarlyLog early;
    auto gameLog = early.writer();
    qs::FilePrefs prefs(qs::prefsPathIn(dataDir), gameLog);
    qs::DesktopDevice device(gameLog, QS_PAGES_DIR);
    qs::SdlHaptics haptics(gameLog);

    std::unique_ptr<qs::Engine> demoEngine;
    std::unique_ptr<qs::HostedGame> game;
    // Borrowed from whichever of the two owners above is filled, so the rest of the function need
    // not know which kind of run this is. It is dangling once they are reset at the end.
    qs::Engine* engine = nullptr;
    if (opt.demo) {
        demoEngine = std::make_unique<qs::Engine>();
        engine = demoEngine.get();
        engine->setPrefs(&prefs);
        engine->setDevice(&device);
        engine->setHaptics(&haptics);
    } else {
        qs::GameOptions go;
        go.dataDir = dataDir;
        go.levelsDir = opt.levelsDir;
        go.remoteFile = host.shippedRemoteDocument;
        go.adPreview = opt.adPreview;
        go.collapsibleBanner = opt.collapsibleBanner;
        go.adSettings = opt.adSettings;
        go.seed = opt.seed;
        // The game gets bare pointers to locals of this function. They are declared before game,
        // so they outlive it on every way out.
        go.prefs = &prefs;
        go.device = &device;
        go.haptics = &haptics;
        game = host.make(go);
        engine = &game->engine();
    }
    // Set before early.attach, so that lines reaching the engine's log during the attachment can
    // already go to stderr, unless --quiet holds them back.
    engine->log().setSink(stderrLog);
    early.attach(*engine);

    qs::GlRenderer renderer(gameLog);
    if (!renderer.init()) return 1;
    AudioOut audio;
    audio.open(gameLog);
    qs::PointerInput pointer;

    double gameSeconds = 0, drawSeconds = 0;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    qs::AppShell::Hooks hooks;
    hooks.draw = [&](const qs::DrawList& list, const qs::ParticleSystem& particles) {
        Uint64 t0 = SDL_GetPerformanceCounter();
        renderer.draw(*engine, list, particles);
        // Summed separately because drawing happens inside shell.frame; the loop subtracts this
        // share to get the game's own time.
        drawSeconds += static_cast<double>(SDL_GetPerformanceCounter() - t0) / freq;
    };
    hooks.syncAudio = [&](qs::Engine& e) { audio.sync(e); };
    hooks.pauseAudio = [&](bool on) { audio.pause(on); };
    hooks.busy = [&] { return renderer.picturesToPaint() > 0; };
    qs::AppShell shell(*engine, hooks);

    // Window size is in points and drawable size in pixels, and they differ on high-density
    // displays: 540 points over 1080 pixels gives a pixelsPerDp of 2. Runs once before the scene
    // starts, so the first layout has real numbers, and again before every frame, so resizing
    // needs no event of its own.
    auto sizes = [&] {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        pointer.setSizes({static_cast<float>(ww), static_cast<float>(wh)}, {static_cast<float>(dw), static_cast<float>(dh)});
        engine->setScreenSize({static_cast<float>(dw), static_cast<float>(dh)});
        // A window has no insets; its density is the drawable's pixels per window point.
        qs::ScreenTraits traits;
        traits.pixelsPerDp = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1;
        traits.reducedMotion = opt.reducedMotion;
        engine->setScreenTraits(traits);
    };
    sizes();
    if (opt.demo) qs::startDemoScene(*engine, opt.demoBackground);
    else {
        game->start();
        if (!game->error().empty()) std::fprintf(stderr, "quillstroke: %s\n", game->error().c_str());
    }

    bool running = true;
    int frame = 0, status = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    double wait = 0;  // how long the last frame said the loop may wait
    auto handle = [&](const SDL_Event& e) {
        // The pointer code sees each event first, and one it claims goes no further.
        if (pointer.handle(e, shell.input())) return;
        if (e.type == SDL_QUIT) running = false;
        else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) running = false;
        else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_SPACE) shell.input().keyDown(qs::Key::Space);
        else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
            shell.setPaused(true);
        } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
            shell.setPaused(false);
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                // Losing focus pauses the game even if the window is still visible.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: shell.setPaused(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: shell.setPaused(false); break;
                // The window's old contents may be gone or have the wrong size, so a frame is
                // asked for even if nothing in the game changed.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED: shell.redraw(); break;
                default: break;
            }
        }
    };
    while (running) {
        // Idle: sleep in the event queue until an event comes or the next frame is due. A scripted
        // run never waits.
        SDL_Event e;
        if (opt.frames < 0 && wait > 0) {
            // Nothing due (an infinite wait) or not for a day: only an event wakes the loop.
            if (!(wait < 86400)) {
                if (SDL_WaitEvent(&e)) handle(e);
            } else if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000)))) {
                handle(e);
            }
        }
        while (SDL_PollEvent(&e)) handle(e);
        if (!running) break;
        sizes();
        Uint64 now = SDL_GetPerformanceCounter();
        // Measured from the start of the previous frame, so time spent asleep in the event queue
        // counts as elapsed. A fixed frame time ignores the clock, which keeps scripted runs
        // repeatable in their time steps.
        double elapsed = opt.fixedDt ? opt.dt : static_cast<double>(now - last) / freq;
        last = now;
        Uint64 t0 = SDL_GetPerformanceCounter();
        double drawBefore = drawSeconds;
        qs::AppShell::Step step = shell.frame(elapsed);
        gameSeconds += static_cast<double>(SDL_GetPerformanceCounter() - t0) / freq - (drawSeconds - drawBefore);
        ++frame;
        if (opt.frames > 0 && frame >= opt.frames) {
            if (!step.drew) {  // the picture must be of this frame
                shell.redraw();
                renderer.draw(*engine, qs::gatherDrawList(*engine), shell.particles());
            }
            if (!opt.screenshot.empty()) {
                qs::Vec2 s = engine->screenSize();
                // Taken before the swap below, because the back buffer's contents are undefined
                // after it. The size is the drawable's in pixels, as sizes() last gave it to the
                // engine.
                auto shot = qs::saveScreenshot(opt.screenshot, static_cast<int>(s.x), static_cast<int>(s.y));
                if (!shot.ok) {
                    std::fprintf(stderr, "quillstroke: screenshot failed: %s\n", shot.error.c_str());
                    // A failed picture changes only the exit status; the timing line is still
                    // printed and the normal teardown follows.
                    status = 1;
                } else {
                    std::printf("screenshot: %s %dx%d, %d colours, %d draw calls, %d tubes\n", opt.screenshot.c_str(),
                                shot.width, shot.height, shot.distinctColours, renderer.stats().drawCalls,
                                renderer.stats().tubes);
                }
            }
            std::printf("per frame over %d frames: game %.3f ms, renderer %.3f ms (CPU side); %llu frames drawn\n", frame,
                        gameSeconds * 1000 / frame, drawSeconds * 1000 / frame,
                        static_cast<unsigned long long>(shell.framesDrawn()));
            running = false;
        }
        if (step.drew) SDL_GL_SwapWindow(window);
        wait = step.waitSeconds;
        // At display rate: vsync paces a drawn frame; without it (some virtual displays), or when
        // nothing was drawn, keep to the requested rate instead of spinning.
        if (opt.frames < 0 && wait <= 0) {
            int fps = engine->time().targetFrameRate > 0 ? engine->time().targetFrameRate : 60;
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
            double budget = 1.0 / fps;
            // At 60 fps the budget is 16.7 ms. A frame that took 4 ms leaves 12.7 ms; one held by
            // vsync for 16 ms is past the 15 ms mark and gets no extra wait.
            if (spent < budget * 0.9) wait = budget - spent;
            // After a drawn frame the rest is slept here, at nine tenths to allow for a late
            // wake-up: 12.7 ms becomes 11. With nothing drawn, wait is kept and the top of the
            // loop spends it in the event queue, where input can cut it short.
            if (step.drew && wait > 0) {
                SDL_Delay(static_cast<Uint32>(wait * 1000 * 0.9));
                wait = 0;
            }
        }
    }

    // Sound stops first, so no callback is running while the engine is taken down. The engine goes
    // before the GL context and the window, and SDL itself last.
    audio.close();
    game.reset();
    demoEngine.reset();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
