// The splash bar at fixed frame times: when it reaches 90 %, what it shows, and the one request
// for the level scene on the first frame past 100 %.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "flow/LoadingProgress.h"
#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {
namespace {

// A splash holding the bar, kept across loads so a second request would be seen; the level
// scene only counts its loads.
struct Splash {
    Engine engine;
    HeadlessBackend backend{engine, 0.1f};
    LoadingProgress* bar = nullptr;
    Image* fill = nullptr;
    int levelLoads = 0;
    double requestedAt = -1;  // frame time of the first level load

    int slices = 0;          // of the level scene's preparation, when it has one
    int slicesAtBuild = -1;  // what the level's build saw

    // With `prepareSlices`, the level scene has a preparation of that many slices.
    explicit Splash(int rate, int prepareSlices = 0) {
        engine.registerScene("splash", 0, [this, rate](Engine& e) {
            SceneObject& o = e.create("LoadingProgress");
            fill = &e.create("slider", &o).add<Image>();
            bar = &o.add<LoadingProgress>();
            bar->slider = fill;
            bar->multiplaxer = rate;
            e.makePersistent(o);
        });
        ScenePreparation prepare;
        if (prepareSlices > 0) prepare = [this, prepareSlices](Engine&) { return ++slices >= prepareSlices; };
        engine.registerScene(
            "level", 1,
            [this](Engine& e) {
                if (levelLoads++ == 0) requestedAt = e.time().time, slicesAtBuild = slices;
            },
            prepare);
        engine.loadScene(0);
    }
};

struct Row {
    const char* name;
    int rate;
    float dt;
    double finishedAt;  // first frame with isFinished
    double requestAt;   // frame of the level request
    float lastFill;     // the bar keeps the last value not above 100 %
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class Fill : public ::testing::TestWithParam<Row> {};

TEST_P(Fill, FinishesThenRequestsTheLevelOnce) {
    const Row r = GetParam();
    Splash s(r.rate);
    s.backend.setFrameTime(r.dt);
    double finishedAt = -1;
    float lastFill = 0;
    while (s.engine.time().time < r.requestAt + 1) {
        s.backend.step();
        const double t = s.engine.time().time;
        if (finishedAt < 0 && s.bar->isFinished) finishedAt = t;
        EXPECT_LE(s.fill->fillAmount, 1.0f) << t;
        EXPECT_GE(s.fill->fillAmount, lastFill) << t;
        lastFill = s.fill->fillAmount;
        if (t < r.requestAt - r.dt / 2) {
            EXPECT_EQ(s.levelLoads, 0) << t;
            EXPECT_NEAR(s.fill->fillAmount, s.bar->loadingProgress / 100, 1e-6) << t;
        }
    }
    EXPECT_NEAR(finishedAt, r.finishedAt, 1e-6);
    EXPECT_NEAR(s.requestedAt, r.requestAt, 1e-6);
    EXPECT_EQ(s.levelLoads, 1);
    EXPECT_TRUE(s.bar->isloadScene);
    EXPECT_NEAR(lastFill, r.lastFill, 1e-5);
}

// Rate 34 is the splash's own; a rate at or below zero falls back to it.
INSTANTIATE_TEST_SUITE_P(Rates, Fill,
                         ::testing::Values(Row{"rate50_dt0_1", 50, 0.1f, 1.8, 2.1, 1.0f},
                                           Row{"rate50_dt0_25", 50, 0.25f, 2.0, 2.25, 1.0f},
                                           Row{"rate0_dt0_25", 0, 0.25f, 2.75, 3.0, 0.935f},
                                           Row{"rateMinus5_dt0_1", -5, 0.1f, 2.7, 3.0, 0.986f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Splash, ExactlyFullShowsAFullBarAndRequestsOnTheNextFrame) {
    Splash s(50);
    s.backend.setFrameTime(0.25f);
    s.backend.runFor(2.0);  // 8 frames of 12.5 %
    EXPECT_FLOAT_EQ(s.bar->loadingProgress, 100);
    EXPECT_FLOAT_EQ(s.fill->fillAmount, 1);
    EXPECT_EQ(s.levelLoads, 0);
    s.backend.step();
    EXPECT_EQ(s.levelLoads, 1);
    EXPECT_FLOAT_EQ(s.fill->fillAmount, 1);  // past 100 % the bar is left as it was
}

TEST(Splash, OneLongFrameFromBelow90ToPast100FinishesAndRequestsAtOnce) {
    Splash s(50);
    s.backend.runFor(1.7);  // 85 %
    ASSERT_FALSE(s.bar->isFinished);
    s.backend.setFrameTime(0.4f);
    s.backend.step();  // 105 %
    EXPECT_TRUE(s.bar->isFinished);
    EXPECT_EQ(s.levelLoads, 1);
    EXPECT_NEAR(s.fill->fillAmount, 0.85f, 1e-5);
    s.backend.setFrameTime(0.1f);
    s.backend.run(30);
    EXPECT_EQ(s.levelLoads, 1);
}

// The level's preparation runs a slice a frame from the frame after the fill starts. Done in
// time, it changes nothing; not done, the full bar waits for it and the load follows at once.
TEST(Splash, TheRequestWaitsWithAFullBarForTheLevelsPreparation) {
    Splash quick(50, 5);
    quick.backend.setFrameTime(0.1f);
    quick.backend.runFor(2.5);
    EXPECT_NEAR(quick.requestedAt, 2.1, 1e-6);  // as without a preparation
    EXPECT_EQ(quick.slicesAtBuild, 5);

    Splash slow(50, 30);  // slices in frames 2 to 31; the bar is past 100 % in frame 21
    slow.backend.setFrameTime(0.1f);
    slow.backend.run(30);
    EXPECT_EQ(slow.levelLoads, 0);
    EXPECT_EQ(slow.slices, 29);
    EXPECT_FLOAT_EQ(slow.fill->fillAmount, 1);
    slow.backend.runFor(0.5);
    EXPECT_EQ(slow.levelLoads, 1);
    EXPECT_NEAR(slow.requestedAt, 3.2, 1e-6);
    EXPECT_EQ(slow.slicesAtBuild, 30);
}

TEST(Splash, RateAtOrBelowZeroIsLoggedOnce) {
    Splash s(0);
    s.backend.run(5);
    s.bar->multiplaxer = 0;  // set again later: mended again, still one line
    s.backend.run(5);
    int lines = 0;
    for (const std::string& l : s.engine.log().lines())
        lines += l.find("LoadingProgress: fill rate 0 would never finish; using 34") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(s.bar->multiplaxer, LoadingProgress::kAuthoredRate);
}

}  // namespace
}  // namespace qs
