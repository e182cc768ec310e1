// The splash scene's content: its title, a star drawn in one stroke inside the figure area, the
// bar wired to its fill, and a persistent root that outlives the splash.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "content/SplashScene.h"
#include "flow/hintforSplash.h"
#include "platform/objects.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/statics.h"
#include "platform/ui.h"

namespace qs {
namespace {

struct SplashFixture : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine, 0.25f};
    SplashSceneParts parts;
    int levelLoads = 0;
    void SetUp() override {
        resetProcessStatics();
        engine.registerScene(kSplashSceneName, kSplashSceneIndex, [this](Engine& e) { parts = buildSplashScene(e); });
        engine.registerScene("level", 1, [this](Engine&) { ++levelLoads; });
        engine.loadScene(kSplashSceneIndex);
    }
};

TEST_F(SplashFixture, TitleStarAndBar) {
    Text* title = engine.find("title")->get<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Quillstroke");
    ASSERT_NE(Camera::main(engine), nullptr);

    // One stroke: each tube starts where the one before ended, and the last closes the star.
    ASSERT_EQ(parts.tubes.size(), 5u);
    ASSERT_EQ(parts.player->splines.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        Tube& t = *parts.tubes[k];
        Tube& next = *parts.tubes[(k + 1) % 5];
        EXPECT_EQ(parts.player->splines[k].tube, &t);
        EXPECT_FALSE(parts.player->splines[k].comingFromOne);
        EXPECT_LT(distance(t.worldPosition(1), next.worldPosition(0)), 1e-4f);
        EXPECT_EQ(t.object().get<Collider>(), nullptr);
        // Inside the figure area, radius included: clear of the title band and the bar.
        for (double p = 0; p <= 1; p += 0.125) {
            Vec3 w = t.worldPosition(p);
            EXPECT_LE(std::fabs(w.x) + t.radius, 2.6f);
            EXPECT_LE(w.y + t.radius, 2.95f);
            EXPECT_GE(w.y - t.radius, -3.9f);
        }
    }

    EXPECT_EQ(parts.loading->slider, parts.bar);
    EXPECT_EQ(parts.loading->multiplaxer, LoadingProgress::kAuthoredRate);
    EXPECT_TRUE(parts.persistentRoot->persistent());
}

TEST_F(SplashFixture, StarIsTracedWhileTheBarFillsThenTheLevelLoads) {
    Weak<SceneObject> root = parts.persistentRoot->weak();
    Weak<SceneObject> title = engine.find("title")->weak();
    backend.runFor(1.0);
    EXPECT_TRUE(parts.tubes[0]->clipFrom() == 0 && parts.tubes[0]->clipTo() == 1);
    EXPECT_EQ(parts.player->currentSpline, parts.tubes[1]);
    EXPECT_NEAR(parts.bar->fillAmount, 0.34f, 1e-5);
    backend.runFor(2.5);
    EXPECT_EQ(levelLoads, 1);
    EXPECT_FALSE(title);  // the splash is gone
    EXPECT_TRUE(root);    // its persistent root is not
}

TEST_F(SplashFixture, ASecondSplashKeepsOnePersistentRoot) {
    Weak<SceneObject> first = parts.persistentRoot->weak();
    backend.step();                       // the first copy has started
    engine.loadScene(kSplashSceneIndex);  // outside a frame: built at once
    Weak<SceneObject> second = parts.persistentRoot->weak();
    ASSERT_NE(first.get(), second.get());
    backend.step();  // the copies start: the later one removes itself
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace qs
