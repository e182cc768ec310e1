// The orderings the game leans on, each pinned with a recorder: delayed calls, routines started
// from update(), destruction of children, asynchronous loads, pause notifications, which UI
// element a tap reaches, and which collider a ray reports on a tie.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "platform/objects.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/splines.h"
#include "platform/timers.h"
#include "platform/ui.h"
#include "support/Numbered.h"

namespace qs {
namespace {

using V = std::vector<std::string>;

struct Promises : ::testing::Test {
    std::vector<std::string> log;  // outlives the engine, whose teardown still reports
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60.0f};
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

struct Named : Behaviour {
    std::vector<std::string>* out = nullptr;
    std::string name;
    Named(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
    void note(const std::string& what) { out->push_back(name + ":" + what); }
    void fire() { note("fire"); }
    void again() {
        note("again");
        invoke(&Named::fire, 0);
    }
    void onDestroy() override { note("destroy"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
};

TEST_F(Promises, DelayedCallsDueInOneFrameRunEarliestFirstThenInRequestOrder) {
    auto& a = engine.create("a").add<Named>(&log, "a");
    auto& b = engine.create("b").add<Named>(&log, "b");
    auto& c = engine.create("c").add<Named>(&log, "c");
    a.invoke(&Named::fire, 0.3f);
    b.invoke(&Named::fire, 0.2f);
    c.invoke(&Named::fire, 0.1f);
    a.invoke(&Named::again, 0.2f);  // ties with b's, asked for later
    engine.frame(0.5f, {});
    // A call asked for while the due ones run waits for the next frame, however short its delay.
    EXPECT_EQ(take(), (V{"c:fire", "b:fire", "a:again", "a:fire"}));
    engine.frame(0.001f, {});
    EXPECT_EQ(take(), (V{"a:fire"}));
}

TEST_F(Promises, ARoutineStartedFromUpdateTakesOneStepPerFrame) {
    struct Starter : Behaviour {
        std::vector<std::uint64_t> steps;
        bool started = false;
        void update() override {
            if (started) return;
            started = true;
            startRoutine([this] {
                steps.push_back(engine().time().frameCount);
                return Wait::frame();
            });
        }
    };
    auto& s = engine.create("s").add<Starter>();
    backend.step();  // start() frame: update runs, starting the routine
    const std::uint64_t first = engine.time().frameCount;
    ASSERT_EQ(s.steps, (std::vector<std::uint64_t>{first}));
    backend.run(2);
    EXPECT_EQ(s.steps, (std::vector<std::uint64_t>{first, first + 1, first + 2}));
}

// Few children and many (a figure of more than eight tubes) take different paths; both must
// keep the order.
TEST_F(Promises, ChildrenAreDestroyedBeforeTheirParentInReverseOrder) {
    for (int children : {3, 8, 9, 12}) {
        SCOPED_TRACE(std::to_string(children) + " children");
        SceneObject& p = engine.create("p");
        p.add<Named>(&log, "p");
        V expected;
        for (int i = 0; i < children; ++i) {
            const std::string n = test::numbered("k", i);
            SceneObject& kid = engine.create(n, &p);
            kid.add<Named>(&log, n);
            engine.create(n + "a", &kid).add<Named>(&log, n + "a");
            expected.insert(expected.begin(), {n + "a:destroy", n + ":destroy"});
        }
        expected.push_back("p:destroy");
        engine.destroy(p);
        EXPECT_EQ(take(), expected);
    }
}

struct Loads : Promises {
    std::vector<std::string> built;
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const std::string name = "scene" + std::to_string(i);
            engine.registerScene(name, i, [this, name](Engine& e) {
                built.push_back(name);
                e.create(name + "-object");
            });
        }
    }
};

TEST_F(Loads, AnAsynchronousLoadCompletesAtTheEndOfTheNextFrame) {
    struct Asker : Behaviour {
        std::shared_ptr<const SceneLoad> op;
        void update() override {
            if (!op) op = engine().loadSceneAsync("scene1");
        }
    };
    SceneObject& keeper = engine.create("keeper");
    auto& asker = keeper.add<Asker>();
    engine.makePersistent(keeper);
    backend.step();  // asked for inside this frame: not done at its end
    ASSERT_TRUE(asker.op);
    EXPECT_FALSE(asker.op->isDone);
    EXPECT_TRUE(built.empty());
    backend.step();
    EXPECT_TRUE(asker.op->isDone);
    EXPECT_EQ(built, V{"scene1"});
    EXPECT_NE(engine.find("scene1-object"), nullptr);

    // Asked for between frames, it completes at the end of the very next one.
    auto op = engine.loadSceneAsync(2);
    EXPECT_FALSE(op->isDone);
    backend.step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.activeSceneName(), "scene2");
}

TEST_F(Loads, TheLastRequestWinsAndASupersededOneBuildsNothing) {
    auto first = engine.loadSceneAsync(1);
    auto second = engine.loadSceneAsync(2);
    EXPECT_TRUE(first->isDone);  // superseded: reads done, never loads
    backend.step();
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(built, V{"scene2"});
    EXPECT_EQ(engine.activeSceneName(), "scene2");
    backend.run(3);
    EXPECT_EQ(built, V{"scene2"});

    // A direct load carried out in the frame a pending asynchronous one comes due wins over it.
    struct Direct : Behaviour {
        bool asked = false;
        void update() override {
            if (asked) return;
            asked = true;
            engine().loadScene(0);
        }
    };
    auto pending = engine.loadSceneAsync(1);
    SceneObject& keeper = engine.create("keeper");
    keeper.add<Direct>();
    engine.makePersistent(keeper);
    backend.run(4);  // the direct load is asked for in the first of these frames
    EXPECT_EQ(built, (V{"scene2", "scene0"}));
    EXPECT_EQ(engine.activeSceneName(), "scene0");
    EXPECT_TRUE(pending->isDone);
}

TEST_F(Promises, PauseReachesOnlyLiveActiveEnabledBehaviours) {
    engine.create("shown").add<Named>(&log, "shown");
    SceneObject& hidden = engine.create("hidden");
    hidden.add<Named>(&log, "hidden");
    hidden.setActive(false);
    engine.create("off").add<Named>(&log, "off").setEnabled(false);
    SceneObject& parent = engine.create("parent");
    engine.create("child", &parent).add<Named>(&log, "child");
    parent.setActive(false);
    SceneObject& gone = engine.create("gone");
    gone.add<Named>(&log, "gone");
    SceneObject& kept = engine.create("kept");
    kept.add<Named>(&log, "kept");
    engine.makePersistent(kept);
    engine.destroy(gone);
    take();

    engine.applicationPause(true);
    EXPECT_EQ(take(), (V{"shown:pause", "kept:pause"}));
    parent.setActive(true);
    engine.applicationPause(false);
    EXPECT_EQ(take(), (V{"shown:resume", "child:resume", "kept:resume"}));
}

struct Taps : Promises {
    std::vector<std::string> clicks;
    void SetUp() override { engine.setScreenSize({1080, 1920}); }
    Canvas& canvas(const std::string& name, int sortOrder) {
        Canvas& c = engine.create(name).add<Canvas>();
        c.sortOrder = sortOrder;
        return c;
    }
    // A full-screen button under `parent`, reporting its name when clicked.
    Image& button(const std::string& name, SceneObject& parent) {
        SceneObject& o = engine.create(name, &parent);
        Image& img = o.add<Image>();
        img.stretch();
        o.add<Button>().addListener([this, name] { clicks.push_back(name); });
        return img;
    }
    void tap() { backend.tap({540, 960}); }
};

TEST_F(Taps, ATapReachesTheTopmostRaycastTargetOnly) {
    // Created first but sorted above: the overlay canvas catches the pointer first.
    Canvas& overlay = canvas("overlay", 100);
    Canvas& game = canvas("game", 0);
    Image& under = button("under", game.object());
    Image& over = button("over", game.object());  // later sibling: drawn on top
    Image& popup = button("popup", overlay.object());
    tap();
    EXPECT_EQ(clicks, V{"popup"});
    EXPECT_EQ(uiHit(engine, {540, 960}), &popup);

    const std::pair<const char*, std::function<void()>> steps[] = {
        {"over", [&] { popup.raycastTarget = false; }},
        {"under", [&] { over.object().setActive(false); }},
        {"popup", [&] { overlay.sortOrder = -1; under.raycastTarget = false; popup.raycastTarget = true; }},
    };
    for (const auto& [expected, change] : steps) {
        clicks.clear();
        change();
        tap();
        EXPECT_EQ(clicks, V{expected});
    }
}

TEST(RaycastTies, EqualDistancesGoToTheEarlierCollider) {
    Engine engine;
    auto add = [&](const std::string& name, SceneObject* parent = nullptr) -> Collider& {
        SceneObject& o = engine.create(name, parent);
        Tube& t = o.add<Tube>();
        t.spline = Spline({{-3, 0, 0}, {3, 0, 0}}, SplineKind::Linear);
        return o.add<Collider>();
    };
    SceneObject& laterRoot = engine.create("laterRoot");
    SceneObject& earlierRoot = engine.create("earlierRoot");
    Collider& first = add("first", &earlierRoot);  // created first, under the second root
    Collider& second = add("second", &laterRoot);
    const Ray down{{0, 0, -10}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(raycast(engine, down, hit));
    EXPECT_EQ(hit.collider, &first);
    engine.destroy(first.object());
    ASSERT_TRUE(raycast(engine, down, hit));
    EXPECT_EQ(hit.collider, &second);
}

}  // namespace
}  // namespace qs
