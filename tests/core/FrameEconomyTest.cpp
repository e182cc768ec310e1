// What the engine keeps so a frame costs little: cached world positions that follow every move
// of the object or a parent, and the time until its next due work, which the backend sleeps on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine.h"

namespace qs {
namespace {

TEST(WorldPositions, CachedPositionsFollowMovesOfTheObjectAndEveryParent) {
    Engine engine;
    SceneObject& root = engine.create("root");
    SceneObject& mid = engine.create("mid", &root);
    SceneObject& leaf = engine.create("leaf", &mid);
    mid.setLocalPosition({1, 0, 0});
    leaf.setLocalPosition({0, 1, 0});
    EXPECT_EQ(leaf.position(), (Vec3{1, 1, 0}));  // cached from here on

    root.setLocalPosition({10, 0, 0});
    EXPECT_EQ(leaf.position(), (Vec3{11, 1, 0}));
    EXPECT_EQ(mid.position(), (Vec3{11, 0, 0}));
    mid.setPosition({0, 5, 0});  // world position: the local one is what is left after the root
    EXPECT_EQ(mid.localPosition(), (Vec3{-10, 5, 0}));
    EXPECT_EQ(leaf.position(), (Vec3{0, 6, 0}));
    // A parent moved after only the leaf was read, and a child made under a moved parent.
    root.setLocalPosition({0, 0, 0});
    EXPECT_EQ(leaf.position(), (Vec3{-10, 6, 0}));
    SceneObject& late = engine.create("late", &leaf);
    EXPECT_EQ(late.position(), (Vec3{-10, 6, 0}));
    leaf.setPosition({0, 0, 0});
    EXPECT_EQ(late.position(), (Vec3{0, 0, 0}));
}

TEST(WorldPositions, WatchedMovesCountOnlyObjectsWithAWatchedDescendant) {
    Engine engine;
    SceneObject& figure = engine.create("figure");
    SceneObject& tube = engine.create("tube", &figure);
    SceneObject& marker = engine.create("marker");
    tube.watchMoves(1);
    std::uint64_t before = engine.watchedMoves();
    marker.setPosition({1, 1, 0});
    EXPECT_EQ(engine.watchedMoves(), before);
    figure.setPosition({0, 1, 0});
    tube.setLocalPosition({2, 0, 0});
    EXPECT_EQ(engine.watchedMoves(), before + 2);
    figure.setPosition({0, 1, 0});  // no move
    EXPECT_EQ(engine.watchedMoves(), before + 2);
    tube.watchMoves(-1);
    figure.setPosition({0, 2, 0});
    EXPECT_EQ(engine.watchedMoves(), before + 2);
}

struct Worker : Behaviour {
    int calls = 0;
    void tick() { ++calls; }
};

TEST(SecondsUntilDue, IsTheTimeToTheEarliestScheduledWork) {
    Engine engine;
    InputFrame none;
    EXPECT_TRUE(std::isinf(engine.secondsUntilDue()));
    Worker& w = engine.create("w").add<Worker>();
    EXPECT_EQ(engine.secondsUntilDue(), 0);  // its start is pending
    engine.frame(0.1f, none);
    EXPECT_TRUE(std::isinf(engine.secondsUntilDue()));

    w.invoke(&Worker::tick, 2.0f);
    int timer = engine.processTimer(0.5, [] {});
    EXPECT_NEAR(engine.secondsUntilDue(), 0.5, 1e-9);
    engine.cancelProcessTimer(timer);
    EXPECT_NEAR(engine.secondsUntilDue(), 2.0, 1e-6);
    engine.frame(0.5f, none);
    EXPECT_NEAR(engine.secondsUntilDue(), 1.5, 1e-6);

    int id = w.startRoutine([] { return Wait::forSeconds(0.25); });
    EXPECT_NEAR(engine.secondsUntilDue(), 0.25, 1e-6);
    w.stopRoutine(id);
    bool ready = false;
    w.startRoutine([&ready] { return ready ? Wait::done() : Wait::until([&ready] { return ready; }); });
    EXPECT_EQ(engine.secondsUntilDue(), 0);  // a condition is polled every frame
    ready = true;
    engine.frame(0.01f, none);
    EXPECT_NEAR(engine.secondsUntilDue(), 1.49, 1e-5);

    engine.destroy(w.object());  // its call is dropped with it
    EXPECT_TRUE(std::isinf(engine.secondsUntilDue()));
}

}  // namespace
}  // namespace qs
