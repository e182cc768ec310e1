// What the engine keeps so a frame costs little: cached world positions that follow every move
// of the object or a parent, the time until its next due work, which the backend sleeps on, and
// the recycled memory and on-demand liveness tokens that keep a scene load cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "runtime/core/ObjectPool.h"
#include "support/Numbered.h"

namespace qs {
namespace {

using test::numbered;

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

// Behaviours of a few shapes for the tests below.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 0;
};
struct Plain : Behaviour {};
struct Special : Plain {};
struct Mixed : Tagged, Behaviour {};  // the Behaviour part does not start the object

TEST(LivenessTokens, AHandleAskedForAfterDestructionReadsEmpty) {
    Engine engine;
    SceneObject& watched = engine.create("watched");
    Plain& early = watched.add<Plain>();
    Weak<Plain> before = early.weak<Plain>();  // token made while alive
    SceneObject& quiet = engine.create("quiet");
    Plain& late = quiet.add<Plain>();  // no token until after its end
    engine.destroy(watched);
    engine.destroy(quiet);
    EXPECT_FALSE(before);
    EXPECT_FALSE(late.weak<Plain>());
    EXPECT_FALSE(quiet.weak());
    EXPECT_FALSE(late.lifetime()->alive);
    EXPECT_EQ(early.lifetime(), early.lifetime());  // one token per behaviour, kept
}

// A behaviour that fills its N bytes with a pattern of its own and can tell whether they are
// still there.
template <std::size_t N>
struct Payload : Behaviour {
    unsigned char bytes[N];
    unsigned char seed = 0;
    void fill(unsigned char s) {
        seed = s;
        for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(s + i * 7);
    }
    bool intact() const {
        for (std::size_t i = 0; i < N; ++i)
            if (bytes[i] != static_cast<unsigned char>(seed + i * 7)) return false;
        return true;
    }
};

// Blocks are recycled by size: each live behaviour and object keeps its own bytes through
// scene loads that free and make thousands of others of several sizes, and every block of a
// freed scene goes back.
TEST(ObjectPool, LiveBlocksKeepTheirBytesAcrossLoadsAndFreedOnesGoBack) {
    Engine engine;
    int round = 0;
    std::vector<Payload<8>*> small;
    std::vector<Payload<24>*> middle;  // the size class next to the small one's
    std::vector<Payload<200>*> large;
    auto build = [&](Engine& e) {
        small.clear();
        middle.clear();
        large.clear();
        for (int i = 0; i < 1500; ++i) {
            SceneObject& o = e.create(numbered("o", i));
            auto& a = o.add<Payload<8>>();
            a.fill(static_cast<unsigned char>(round * 31 + i));
            small.push_back(&a);
            if (i % 2 == 0) {
                auto& m = o.add<Payload<24>>();
                m.fill(static_cast<unsigned char>(round * 13 + i));
                middle.push_back(&m);
            }
            if (i % 3 == 0) {
                auto& b = engine.create("c", &o).add<Payload<200>>();
                b.fill(static_cast<unsigned char>(round * 17 + i));
                large.push_back(&b);
            }
        }
    };
    engine.registerScene("busy", 0, build);
    engine.registerScene("empty", 1, [](Engine&) {});
    SceneObject& kept = engine.create("kept");
    engine.makePersistent(kept);
    auto& keptPayload = kept.add<Payload<200>>();
    keptPayload.fill(99);
    engine.loadScene("empty");
    engine.frame(0.01f, {});
    const std::size_t baseline = pool::blocksInUse();

    for (round = 1; round <= 3; ++round) {
        engine.loadScene("busy");
        engine.frame(0.01f, {});  // frees the previous scene
        EXPECT_TRUE(keptPayload.intact());
        EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](auto* p) { return p->intact(); })) << round;
        EXPECT_TRUE(std::all_of(middle.begin(), middle.end(), [](auto* p) { return p->intact(); })) << round;
        EXPECT_TRUE(std::all_of(large.begin(), large.end(), [](auto* p) { return p->intact(); })) << round;
        EXPECT_EQ(engine.find("o1499")->get<Payload<8>>(), small.back());
    }
    engine.loadScene("empty");
    engine.frame(0.01f, {});
    EXPECT_EQ(pool::blocksInUse(), baseline);
    EXPECT_TRUE(keptPayload.intact());
}

// The remembered casts: a type found once is found again on every object, at its own address
// even when it is not the first base, and a type that is not there stays absent.

TEST(BehaviourCast, AnswersPerTypeHoldForEveryObject) {
    Engine engine;
    std::vector<Mixed*> mixed;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = engine.create(numbered("o", i));
        o.add<Special>();
        mixed.push_back(&o.add<Mixed>());
        mixed.back()->tag = i;
        SceneObject& p = engine.create(numbered("p", i));
        p.add<Plain>();
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3; ++i) {
            SceneObject& o = *engine.find(numbered("o", i));
            ASSERT_NE(o.get<Tagged>(), nullptr);
            EXPECT_EQ(o.get<Tagged>(), static_cast<Tagged*>(mixed[static_cast<std::size_t>(i)]));
            EXPECT_EQ(o.get<Tagged>()->tag, i);
            EXPECT_EQ(o.get<Mixed>(), mixed[static_cast<std::size_t>(i)]);
            EXPECT_EQ(o.get<Plain>(), o.get<Special>());  // a derived type answers for its base
            SceneObject& p = *engine.find(numbered("p", i));
            EXPECT_EQ(p.get<Special>(), nullptr);
            EXPECT_EQ(p.get<Tagged>(), nullptr);
            EXPECT_NE(p.get<Plain>(), nullptr);
        }
    EXPECT_EQ(engine.findBehaviours<Tagged>().size(), 3u);
}

}  // namespace
}  // namespace qs
