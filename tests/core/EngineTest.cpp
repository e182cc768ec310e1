// The engine semantics the game relies on: lifecycle order, delayed calls, routines, process
// timers, scene loads, persistent objects and weak handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backends/headless/HeadlessBackend.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/statics.h"
#include "platform/timers.h"

namespace qs {
namespace {

// Records every lifecycle notification, as "name:event".
struct Recorder : Behaviour {
    std::vector<std::string>* out = nullptr;
    std::string name;
    Recorder(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
    void note(const char* what) { out->push_back(name + ":" + what); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDestroy() override { note("destroy"); }
};

struct Fixture : ::testing::Test {
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60.0f};
    void SetUp() override { engine.registerScene("empty", 0, [](Engine&) {}); }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using V = std::vector<std::string>;

TEST_F(Fixture, LifecycleAcrossActivationDeactivationAndLoad) {
    SceneObject& o = engine.create("o");
    o.add<Recorder>(&log, "a");
    EXPECT_EQ(take(), (V{"a:awake", "a:enable"}));

    backend.step();  // start runs before the first update, in the next frame
    EXPECT_EQ(take(), (V{"a:start", "a:update"}));

    o.setActive(false);
    backend.step();
    EXPECT_EQ(take(), (V{"a:disable"}));
    o.setActive(true);
    backend.step();
    EXPECT_EQ(take(), (V{"a:enable", "a:update"}));  // no second awake or start

    engine.loadScene("empty");
    EXPECT_EQ(take(), (V{"a:disable", "a:destroy"}));
}

TEST_F(Fixture, InactiveObjectWakesOnlyWhenFirstActivated) {
    SceneObject& parent = engine.create("p");
    parent.setActive(false);
    SceneObject& child = engine.create("c", &parent);
    child.add<Recorder>(&log, "c");
    EXPECT_TRUE(take().empty());
    parent.setActive(true);
    EXPECT_EQ(take(), (V{"c:awake", "c:enable"}));
}

TEST_F(Fixture, BuildScopeWakesWholeHierarchyAfterItExists) {
    struct FindsChild : Behaviour {
        bool sawChild = false;
        void awake() override { sawChild = object().find("kid") != nullptr; }
    };
    FindsChild* f = nullptr;
    {
        Engine::BuildScope scope(engine);
        SceneObject& root = engine.create("root");
        f = &root.add<FindsChild>();
        engine.create("kid", &root);
    }
    EXPECT_TRUE(f->sawChild);
}

TEST_F(Fixture, BehaviourCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        std::vector<std::string>* out;
        bool done = false;
        explicit Spawner(std::vector<std::string>* o) : out(o) {}
        void update() override {
            if (done) return;
            done = true;
            engine().create("late").add<Recorder>(out, "late");
        }
    };
    engine.create("s").add<Spawner>(&log);
    backend.step();
    EXPECT_EQ(take(), (V{"late:awake", "late:enable"}));
    backend.step();
    EXPECT_EQ(take(), (V{"late:start", "late:update"}));
}

struct Delayed : Behaviour {
    std::vector<double> ranAt;
    void delay() { ranAt.push_back(engine().time().time); }
};

TEST_F(Fixture, DelayedCallRunsInFirstFrameAtLeastThatLate) {
    struct Case {
        float seconds;
        int framesLater;  // at 60 frames per second
    };
    for (Case c : {Case{0.5f, 30}, Case{0.001f, 1}, Case{0.0f, 1}, Case{0.51f, 31}}) {
        Engine e;
        HeadlessBackend b(e);
        auto& d = e.create("d").add<Delayed>();
        b.run(5);
        std::uint64_t requested = e.time().frameCount;
        d.invoke(&Delayed::delay, c.seconds);
        while (d.ranAt.empty() && e.time().frameCount < requested + 100) b.step();
        EXPECT_EQ(e.time().frameCount - requested, static_cast<std::uint64_t>(c.framesLater)) << c.seconds;
    }
}

TEST_F(Fixture, DelayedCallSurvivesDeactivationButNotDestruction) {
    SceneObject& a = engine.create("a");
    auto& kept = a.add<Delayed>();
    kept.invoke(&Delayed::delay, 0.1f);
    a.setActive(false);
    kept.setEnabled(false);

    SceneObject& b = engine.create("b");
    auto& gone = b.add<Delayed>();
    gone.invoke(&Delayed::delay, 0.1f);
    auto handle = gone.weak<Delayed>();
    engine.destroy(b);

    backend.runFor(0.2);
    EXPECT_EQ(kept.ranAt.size(), 1u);
    EXPECT_FALSE(handle);  // destroyed: the call was dropped, never run on freed memory
}

TEST_F(Fixture, CancelAndIsInvoking) {
    auto& d = engine.create("d").add<Delayed>();
    d.invoke(&Delayed::delay, 0.1f);
    EXPECT_TRUE(d.isInvoking(&Delayed::delay));
    d.cancelInvoke(&Delayed::delay);
    EXPECT_FALSE(d.isInvoking(&Delayed::delay));
    backend.runFor(0.2);
    EXPECT_TRUE(d.ranAt.empty());
}

TEST_F(Fixture, RoutineRunsFirstPartAtOnceAndStopsOnDeactivation) {
    SceneObject& o = engine.create("o");
    auto& b = o.add<Delayed>();
    int steps = 0;
    b.startRoutine([&steps]() {
        ++steps;
        return Wait::frame();
    });
    EXPECT_EQ(steps, 1);
    backend.run(3);
    EXPECT_EQ(steps, 4);
    o.setActive(false);
    o.setActive(true);  // reactivation does not resume it
    backend.run(3);
    EXPECT_EQ(steps, 4);
}

TEST_F(Fixture, RoutineWaitsSecondsAndConditions) {
    auto& b = engine.create("o").add<Delayed>();
    int phase = 0;
    bool gate = false;
    b.startRoutine([&]() {
        switch (phase++) {
            case 0: return Wait::forSeconds(0.5);
            case 1: return Wait::until([&] { return gate; });
            default: return Wait::done();
        }
    });
    backend.run(29);
    EXPECT_EQ(phase, 1);
    backend.step();
    EXPECT_EQ(phase, 2);
    backend.run(10);
    EXPECT_EQ(phase, 2);
    gate = true;
    backend.step();
    EXPECT_EQ(phase, 3);
}

TEST_F(Fixture, RoutineOnInactiveObjectDoesNothingAndLogs) {
    SceneObject& o = engine.create("hidden");
    auto& b = o.add<Delayed>();
    o.setActive(false);
    bool ran = false;
    EXPECT_EQ(b.startRoutine([&] { ran = true; return Wait::done(); }), 0);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(engine.log().contains("hidden"));
}

TEST_F(Fixture, ProcessTimerAndPersistentObjectSurviveLoad) {
    engine.registerScene("level", 1, [this](Engine& e) { e.create("levelObj").add<Recorder>(&log, "lv"); });
    engine.loadScene("level");
    SceneObject& keeper = engine.create("keeper");
    engine.makePersistent(keeper);
    auto levelObj = engine.find("levelObj")->weak();
    take();

    bool fired = false;
    engine.processTimer(0.5, [&] { fired = true; });
    engine.loadScene(0);
    EXPECT_FALSE(levelObj);
    EXPECT_EQ(engine.find("keeper"), &keeper);
    EXPECT_EQ(engine.activeSceneName(), "empty");
    backend.runFor(0.5);
    EXPECT_TRUE(fired);
}

TEST_F(Fixture, LoadRequestedInFrameHappensAtEndAndNotifies) {
    struct Loader : Behaviour {
        void update() override { engine().loadScene("level"); }
    };
    std::vector<std::string> loads;
    engine.onSceneLoaded([&](const std::string& name, int index) { loads.push_back(name + std::to_string(index)); });
    engine.registerScene("level", 1, [](Engine& e) { e.create("x"); });
    auto& loaderObj = engine.create("loader");
    loaderObj.add<Loader>();
    engine.makePersistent(loaderObj);
    EXPECT_EQ(engine.find("x"), nullptr);
    backend.step();  // requested during update, carried out at the end of the same frame
    EXPECT_EQ(loads, (V{"level1"}));
    EXPECT_NE(engine.find("x"), nullptr);
}

TEST_F(Fixture, AsyncLoadCompletesAtALaterFrame) {
    engine.registerScene("level", 1, [](Engine& e) { e.create("x"); });
    auto op = engine.loadSceneAsync(1);
    EXPECT_FALSE(op->isDone);
    backend.step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.activeSceneName(), "level");
}

// A scene's preparation runs a slice per frame from the frame after the request; a load runs
// what is left before the build, and a prepared scene is never prepared again.
TEST_F(Fixture, PreparationRunsInSlicesAndALoadFinishesItFirst) {
    struct Asker : Behaviour {
        void update() override {
            if (!asked) engine().prepareScene(1);
            asked = true;
        }
        bool asked = false;
    };
    int slices = 0, seenByBuild = -1, builds = 0;
    engine.registerScene(
        "level", 1, [&](Engine&) { seenByBuild = slices, ++builds; }, [&](Engine&) { return ++slices == 5; });
    SceneObject& o = engine.create("asker");
    o.add<Asker>();
    engine.makePersistent(o);
    backend.step();  // the frame that asks runs no slice (it may be the first frame)
    EXPECT_EQ(slices, 0);
    EXPECT_EQ(engine.secondsUntilDue(), 0);  // the slices are due work
    backend.step();
    backend.step();
    EXPECT_EQ(slices, 2);
    engine.loadScene(1);
    EXPECT_EQ(seenByBuild, 5);
    backend.step();
    engine.prepareScene(1);
    backend.step();
    engine.loadScene(1);
    EXPECT_EQ(slices, 5);
    EXPECT_EQ(builds, 2);
}

TEST_F(Fixture, WeakHandleReadsEmptyAfterDestroy) {
    SceneObject& o = engine.create("o");
    auto& d = o.add<Delayed>();
    Weak<Delayed> wb = d.weak<Delayed>();
    Weak<SceneObject> wo = o.weak();
    EXPECT_EQ(wb.get(), &d);
    engine.destroy(o);
    EXPECT_FALSE(wb);
    EXPECT_FALSE(wo);
    backend.step();  // freed at the end of the frame; the handles stay safe
    EXPECT_EQ(wb.get(), nullptr);
}

TEST_F(Fixture, UpdatesRunInCreationOrderAndSkipDestroyed) {
    struct Killer : Behaviour {
        SceneObject* victim = nullptr;
        void update() override {
            if (victim) engine().destroy(*victim);
            victim = nullptr;
        }
    };
    SceneObject& k = engine.create("k");
    auto& killer = k.add<Killer>();
    SceneObject& v = engine.create("v");
    v.add<Recorder>(&log, "v");
    engine.create("w").add<Recorder>(&log, "w");
    backend.step();
    take();
    killer.victim = &v;
    backend.step();
    EXPECT_EQ(take(), (V{"v:disable", "v:destroy", "w:update"}));
}

// Disabled behaviours leave the update pass and come back at their creation-order place, whether
// they come back between frames or during the pass itself.
TEST_F(Fixture, ReEnabledBehavioursUpdateInCreationOrder) {
    struct Waker : Behaviour {
        std::vector<SceneObject*> wake;
        void update() override {
            for (SceneObject* o : wake) o->setActive(true);
            wake.clear();
        }
    };
    SceneObject& a = engine.create("a");
    a.add<Recorder>(&log, "a");
    auto& waker = engine.create("waker").add<Waker>();
    engine.create("b").add<Recorder>(&log, "b");
    SceneObject& c = engine.create("c");
    c.add<Recorder>(&log, "c");
    backend.step();
    take();

    a.setActive(false);
    c.setActive(false);
    backend.step();
    EXPECT_EQ(take(), (V{"a:disable", "c:disable", "b:update"}));

    c.setActive(true);
    a.setActive(true);
    backend.step();
    EXPECT_EQ(take(), (V{"c:enable", "a:enable", "a:update", "b:update", "c:update"}));

    // Woken during the pass: what comes later than the waker updates this frame, what came
    // earlier waits for the next.
    a.setActive(false);
    c.setActive(false);
    take();
    waker.wake = {&c, &a};
    backend.step();
    EXPECT_EQ(take(), (V{"c:enable", "a:enable", "b:update", "c:update"}));
    backend.step();
    EXPECT_EQ(take(), (V{"a:update", "b:update", "c:update"}));
}

TEST_F(Fixture, FindByNameSkipsInactiveUnlessAsked) {
    SceneObject& hiddenParent = engine.create("panel");
    SceneObject& hidden = engine.create("button", &hiddenParent);
    hiddenParent.setActive(false);
    SceneObject& shown = engine.create("button");
    EXPECT_EQ(engine.find("button"), &shown);
    EXPECT_EQ(engine.find("button", true), &hidden);
    shown.setActive(false);
    EXPECT_EQ(engine.find("button"), nullptr);
}

// Whatever step a backend passes, time moves on by at most a second, never backwards, and
// timers keep firing afterwards.
TEST_F(Fixture, FrameStepIsClampedAndTimersKeepWorking) {
    auto& d = engine.create("d").add<Delayed>();
    const struct {
        float step;
        double advance;
    } cases[] = {{NAN, 0}, {INFINITY, 1}, {-INFINITY, 0}, {-1, 0}, {1e30f, 1}, {1.5f, 1}, {0.5f, 0.5}, {0.05f, 0.05}};
    for (auto c : cases) {
        const double before = engine.time().time;
        engine.frame(c.step, {});
        EXPECT_NEAR(engine.time().time - before, c.advance, 1e-6) << c.step;
        EXPECT_NEAR(engine.time().deltaTime, c.advance, 1e-6) << c.step;
    }
    const auto& lines = engine.log().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("frame: step of", 0) == 0; }), 1);
    d.invoke(&Delayed::delay, 0.5f);
    backend.runFor(0.6);
    EXPECT_EQ(d.ranAt.size(), 1u);
}

// The helper both sets the initial value at once and restores it at every process start.
int resetCounter;
const StaticReset resetCounterReset{[] { resetCounter = 3; }};
const int resetCounterAtInit = resetCounter;  // initialised after the helper, in this order

TEST(StaticReset, SetsAndRestoresRegisteredInitialValues) {
    EXPECT_EQ(resetCounterAtInit, 3);
    resetCounter = 9;
    resetProcessStatics();
    EXPECT_EQ(resetCounter, 3);
}

TEST(Random, SeededRangesStayInBoundsAndRepeat) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.range(1, 10);
        EXPECT_EQ(v, b.range(1, 10));
        EXPECT_GE(v, 1);
        EXPECT_LT(v, 10);
        sawLow |= v == 1;
        float f = a.range(-1.0f, 1.0f);
        b.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST(InputSampler, PhasesOfPrimaryAndSecondFinger) {
    InputSampler s;
    s.pointerDown({10, 10});
    InputFrame f = s.sample();
    EXPECT_TRUE(f.pressed && f.held && !f.released);
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);

    s.fingerDown(1, {50, 50});
    f = s.sample();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::Began);
    f = s.sample();
    EXPECT_EQ(f.touches[1].phase, TouchPhase::Stationary);

    s.pointerMove({12, 10});
    s.fingerUp(1);
    f = s.sample();
    EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::Ended);

    s.pointerDown({1, 1});  // a tap within one frame shows both edges
    s.pointerUp({1, 1});
    s.pointerDown({1, 1});
    s.pointerUp({1, 1});
    f = s.sample();
    EXPECT_TRUE(f.pressed && f.released && !f.held);
}

// A down while the pointer is already held (a second report of the same press) is no new press:
// the game would take it for a fresh stroke.
TEST(InputSampler, ADownWhileHeldIsNotANewPress) {
    InputSampler s;
    s.pointerDown({10, 10});
    s.sample();
    s.pointerDown({20, 10});
    InputFrame f = s.sample();
    EXPECT_FALSE(f.pressed);
    EXPECT_TRUE(f.held);
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_NE(f.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(f.position, (Vec2{20, 10}));
    s.pointerUp({20, 10});
    f = s.sample();
    EXPECT_TRUE(f.released && !f.held && !f.pressed);
}

// The log kept in memory stays bounded over a long session and keeps the newest lines in order;
// the sink still sees every line.
TEST(Log, KeptLinesAreBoundedAndTheNewestStay) {
    Log log;
    int sunk = 0;
    log.setSink([&sunk](const std::string&) { ++sunk; });
    const int written = 100000;
    for (int i = 0; i < written; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(sunk, written);
    const auto& kept = log.lines();
    ASSERT_FALSE(kept.empty());
    EXPECT_LE(kept.size(), 20000u);
    EXPECT_GE(kept.size(), 1000u);  // enough of the recent past to read what led up to a fault
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i], "line " + std::to_string(written - kept.size() + i)) << i;
}

}  // namespace
}  // namespace qs
