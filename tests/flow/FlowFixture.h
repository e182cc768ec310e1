#pragma once
// A level scene with a tutorial figure and four small figures, loaded for a stored level and run
// through the headless backend; the rewarded facade is present so rewards can be granted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/RewardedAdsController.h"
#include "board/BoardFixture.h"
#include "content/LevelScene.h"
#include "flow/LevelManager.h"
#include "platform/prefs.h"
#include "platform/statics.h"
#include "services/firebasecall.h"

namespace qs::test {

// level00 (the tutorial) and level01 .. level04, each a zigzag titled after its file.
inline std::vector<LevelData> flowFigures() {
    std::vector<LevelData> out;
    for (int i = 0; i <= 4; ++i) {
        LevelData d = zigzag();
        d.title = "level0" + std::to_string(i);
        d.file = d.title + ".json";
        d.tutorial = i == 0;
        d.hint = {{0, false}, {1, false}, {2, false}};
        out.push_back(d);
    }
    return out;
}

struct Flow : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60.0f};
    CountingHaptics haptics;
    std::vector<LevelData> files = flowFigures();
    LevelSceneContent content;
    LevelSceneParts scene;
    int loads = 0;
    RewardedAdsController* rewarded = nullptr;

    void SetUp() override {
        resetProcessStatics();
        engine.setHaptics(&haptics);
        content = arrangeLevels(files);
        engine.registerScene("level", 1, [this](Engine& e) {
            scene = buildLevelScene(e, content);
            ++loads;
        });
        SceneObject& ads = engine.create("RewardedAdsController");
        engine.makePersistent(ads);
        rewarded = &ads.add<RewardedAdsController>();
    }

    void load(int stored) {
        engine.prefs().setInt("level", stored);
        engine.loadScene("level");
        backend.step();
    }
    LevelManager& m() { return *LevelManager::instance.get(); }
    int stored() { return engine.prefs().getInt("level", 0); }
    bool active(const std::string& name) {
        SceneObject* o = engine.find(name, true);
        return o && o->activeInHierarchy();
    }
    // The player earns the reward of the advert just asked for.
    void reward() { rewarded->RewardedCompleteEvent("Max"); }
    // Presses and releases over a button, as a player's tap.
    void tap(const std::string& name) {
        SceneObject* o = engine.find(name);
        ASSERT_NE(o, nullptr) << name;
        backend.tap(o->get<UiElement>()->screenRect().center());
    }
};

}  // namespace qs::test
