// The shell's frame: it draws only when what is drawn changed (or something moves with time),
// and tells the backend how long it may wait before the next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backends/shell/AppShell.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {
namespace {

struct Recorder : Behaviour {
    std::vector<bool> pauses;
    int ticks = 0;
    void onApplicationPause(bool p) override { pauses.push_back(p); }
    void tick() { ++ticks; }
};

struct Shell : ::testing::Test {
    Engine engine;
    int draws = 0;
    AppShell shell{engine, {[this](const DrawList&, const ParticleSystem&) { ++draws; }, {}, {}, {}}};
    SceneObject& canvasObj = engine.create("Canvas");
    Canvas& canvas = canvasObj.add<Canvas>();
    Image& image = engine.create("image", &canvasObj).add<Image>();
    Text& label = engine.create("label", &canvasObj).add<Text>();
    SceneObject& thing = engine.create("thing");
    SpriteRenderer& sprite = thing.add<SpriteRenderer>();

    // Runs one frame; true when it drew.
    bool frame(double elapsed = 1.0 / 60) { return shell.frame(elapsed).drew; }
    void settle() {
        frame();
        frame();
    }
};

TEST_F(Shell, DrawsOnlyFramesThatChangeWhatIsSeen) {
    EXPECT_TRUE(frame());  // the first frame always draws
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame());

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"image colour", [&] { image.color = {1, 0, 0, 1}; }},
        {"image fill", [&] { image.fillAmount = 0.5f; }},
        {"image sprite", [&] { image.sprite = "star"; }},
        {"label text", [&] { label.text = "5"; }},
        {"element moved", [&] { image.anchoredPosition = {10, 0}; }},
        {"object moved", [&] { thing.setPosition({1, 2, 0}); }},
        {"sprite hidden", [&] { thing.setActive(false); }},
        {"sprite shown", [&] { thing.setActive(true); }},
        {"screen resized", [&] { engine.setScreenSize({720, 1280}); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_TRUE(frame());
        EXPECT_FALSE(frame());
    }
    shell.redraw();  // the window lost its picture
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
}

TEST_F(Shell, TimeDrivenMotionDrawsEveryFrame) {
    settle();
    Animator& anim = thing.add<Animator>();
    anim.animation = "pulse";
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    anim.setEnabled(false);
    frame();
    EXPECT_FALSE(frame());

    ParticleEffect& burst = engine.create("confetti").add<ParticleEffect>();
    burst.burst = true;
    burst.rate = 20;
    int drawn = 0;
    for (int i = 0; i < 30; ++i) drawn += frame() ? 1 : 0;
    EXPECT_EQ(drawn, 30);  // its particles fly for over a second
    for (int i = 0; i < 300 && shell.particles().count() > 0; ++i) frame();
    frame();
    EXPECT_FALSE(frame());  // gone: still again
}

TEST_F(Shell, DrawsWhileTheDrawingSideIsBusy) {
    // As the renderer does it: the first draw asks for three pictures, each later one paints one.
    int toPaint = -1;
    auto draw = [&toPaint](const DrawList&, const ParticleSystem&) { toPaint = toPaint < 0 ? 3 : std::max(0, toPaint - 1); };
    AppShell own(engine, {draw, {}, {}, [&toPaint] { return toPaint > 0; }});
    int drawn = 0;
    for (int i = 0; i < 10; ++i) drawn += own.frame(1.0 / 60).drew ? 1 : 0;
    EXPECT_EQ(toPaint, 0);
    EXPECT_EQ(drawn, 4);  // the first frame, then each one with pictures left to paint
}

TEST_F(Shell, WaitFollowsTheNextDueWork) {
    Recorder& rec = engine.create("rec").add<Recorder>();
    settle();
    AppShell::Step idle = shell.frame(1.0 / 60);
    EXPECT_TRUE(std::isinf(idle.waitSeconds));  // nothing due: wait for an event

    rec.invoke(&Recorder::tick, 0.05f);
    AppShell::Step s = shell.frame(1.0 / 60);
    EXPECT_NEAR(s.waitSeconds, 0.05 - 1.0 / 60, 1e-6);  // the frame itself took a sixtieth
    EXPECT_EQ(rec.ticks, 0);
    // Waiting as told brings the call on time, and the frame after it comes at once (what the
    // call set may show only in the next frame's updates).
    s = shell.frame(s.waitSeconds);
    EXPECT_EQ(rec.ticks, 1);
    EXPECT_EQ(s.waitSeconds, 0);
    EXPECT_TRUE(std::isinf(shell.frame(1.0 / 60).waitSeconds));

    // A routine waiting for the next frame or a condition needs every frame.
    int steps = 0;
    rec.startRoutine([&steps] {
        return ++steps < 3 ? Wait::frame() : Wait::done();
    });
    EXPECT_EQ(shell.frame(1.0 / 60).waitSeconds, 0);
    EXPECT_EQ(shell.frame(1.0 / 60).waitSeconds, 0);  // the last step ran in this frame
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(std::isinf(shell.frame(1.0 / 60).waitSeconds));

    // While a finger is down the game may act on it every frame.
    shell.input().fingerDown(1, {100, 100});
    EXPECT_EQ(shell.frame(1.0 / 60).waitSeconds, 0);
    shell.input().fingerUp(1, {100, 100});
    shell.frame(1.0 / 60);
    EXPECT_GT(shell.frame(1.0 / 60).waitSeconds, 0);
}

TEST_F(Shell, WaitsAreMadeUpInBoundedStepsAndLongerGapsAreCut) {
    Recorder& rec = engine.create("rec").add<Recorder>();
    settle();
    auto advance = [&](double elapsed) {
        double before = engine.time().time;
        shell.frame(elapsed);
        EXPECT_LE(engine.time().deltaTime, AppShell::kMaxFrameTime + 1e-6);
        return engine.time().time - before;
    };
    // A wait for a call two seconds away: the frame after it runs those two seconds.
    rec.invoke(&Recorder::tick, 2.0f);
    AppShell::Step s = shell.frame(1.0 / 60);
    EXPECT_NEAR(advance(s.waitSeconds), s.waitSeconds, 1e-5);
    EXPECT_EQ(rec.ticks, 1);
    // After a frame at display rate a long gap is a stall (a machine that slept): one step.
    shell.redraw();
    EXPECT_EQ(shell.frame(1.0 / 60).waitSeconds, 0);
    EXPECT_NEAR(advance(30.0), AppShell::kMaxFrameTime, 1e-6);
    // Waiting for an event with nothing due: the time is made up to a limit.
    shell.frame(1.0 / 60);
    EXPECT_TRUE(std::isinf(shell.frame(1.0 / 60).waitSeconds));
    EXPECT_NEAR(advance(600.0), AppShell::kLongestCatchUp, 1e-3);
    EXPECT_EQ(advance(-1), 0);  // a clock that went back

    // A press that ends a wait happened after the waited time: the game hears of it last.
    struct PressTime : Behaviour {
        double at = -1;
        void update() override {
            if (at < 0 && engine().input().pointerPressed()) at = engine().time().time;
        }
    };
    PressTime& press = engine.create("press").add<PressTime>();
    shell.frame(1.0 / 60);
    ASSERT_TRUE(std::isinf(shell.frame(1.0 / 60).waitSeconds));
    const double waitedFrom = engine.time().time;
    shell.input().fingerDown(1, {100, 100});
    shell.frame(0.5);
    EXPECT_NEAR(press.at, waitedFrom + 0.5, 1e-4);
}

// A cut wait still passed on screen: the whole gap reaches the frame after it as wall time, in
// as many engine steps as before; a stall's gap and background time do not.
TEST_F(Shell, AnIdleWaitCutShortStillPassesAsWallTime) {
    struct Wall : Behaviour {
        double sum = 0;
        void update() override { sum += engine().time().wallDeltaTime; }
    };
    Wall& wall = engine.create("wall").add<Wall>();
    settle();
    ASSERT_TRUE(std::isinf(shell.frame(1.0 / 60).waitSeconds));
    struct Case {
        const char* what;
        double gap;
        double wall;
    };
    const Case cases[] = {{"idle", 70, 70}, {"stall", 30, AppShell::kMaxFrameTime}, {"background", 70, AppShell::kMaxFrameTime}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.what == std::string("stall")) {
            shell.redraw();
            ASSERT_EQ(shell.frame(1.0 / 60).waitSeconds, 0);
        }
        if (c.what == std::string("background")) {
            shell.setPaused(true);
            shell.setPaused(false);
        }
        const std::uint64_t frames = shell.framesRun();
        const double time = engine.time().time;
        wall.sum = 0;
        shell.frame(c.gap);
        EXPECT_NEAR(wall.sum, c.wall, 1e-3);
        EXPECT_LE(engine.time().time - time, AppShell::kLongestCatchUp + 1e-6);
        EXPECT_LE(shell.framesRun() - frames, 10u);
        while (!std::isinf(shell.frame(1.0 / 60).waitSeconds)) {
        }
    }
}

TEST_F(Shell, PauseLetsGoOfThePointerAndIsReportedOncePerChange) {
    Recorder& rec = engine.create("rec").add<Recorder>();
    std::vector<bool> audio;
    AppShell own(engine, {{}, {}, [&audio](bool p) { audio.push_back(p); }, {}});
    own.input().fingerDown(5, {10, 10});
    own.frame(1.0 / 60);
    own.setPaused(true);
    own.setPaused(true);
    EXPECT_TRUE(own.frame(1.0 / 60).drew);  // the picture comes back after a pause
    EXPECT_TRUE(engine.input().pointerReleased());
    own.setPaused(false);
    EXPECT_EQ(rec.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(audio, (std::vector<bool>{true, false}));
}

TEST(EarlyLog, LinesBeforeTheEngineArriveInOrder) {
    EarlyLog early;
    auto write = early.writer();
    write("prefs: loaded x");
    write("device: y");
    Engine engine;
    engine.log("engine first");
    early.attach(engine);
    write("after");
    const auto& lines = engine.log().lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "prefs: loaded x");
    EXPECT_EQ(lines[2], "device: y");
    EXPECT_EQ(lines[3], "after");
}

}  // namespace
}  // namespace qs
