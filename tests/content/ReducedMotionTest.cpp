#include <gtest/gtest.h>

#include <cmath>

#include "board/ShakeObjectBehaviour.h"
#include "content/ContentFixtures.h"
#include "content/LevelScene.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {
namespace {

struct ShakeSeen {
    float largest = 0;  // furthest the camera got from rest
    float seconds = 0;  // until it was back at rest
};

void preferReducedMotion(Engine& engine, bool reducedMotion) {
    ScreenTraits traits;
    traits.reducedMotion = reducedMotion;
    engine.setScreenTraits(traits);
}

// The level scene on a screen with or without the reduced-motion preference, one frame in.
LevelSceneParts levelSceneWith(Engine& engine, bool reducedMotion) {
    preferReducedMotion(engine, reducedMotion);
    static const LevelData level = test::authored(test::squareWithDiagonal());
    LevelSceneParts parts = buildLevelScene(engine, level);
    engine.frame(1.0f / 60, {});
    return parts;
}

// A failure shake on the level scene's camera, with or without the reduced-motion preference.
ShakeSeen shakeWith(bool reducedMotion, bool switchDuringShake = false) {
    Engine engine;
    LevelSceneParts parts = levelSceneWith(engine, reducedMotion);
    Vec3 rest = parts.camera->object().position();
    parts.camera->object().get<ShakeObjectBehaviour>()->ShakeTransform();
    ShakeSeen seen;
    for (int i = 1; i <= 180; ++i) {
        if (switchDuringShake && i == 5) preferReducedMotion(engine, !reducedMotion);
        engine.frame(1.0f / 60, {});
        Vec3 p = parts.camera->object().position();
        float d = std::hypot(p.x - rest.x, p.y - rest.y);
        seen.largest = std::max(seen.largest, d);
        if (d > 1e-6f) seen.seconds = static_cast<float>(i) / 60;
    }
    return seen;
}

TEST(ReducedMotion, SoftensTheFailureShakeAndLeavesItAloneOtherwise) {
    ShakeSeen normal = shakeWith(false), soft = shakeWith(true);
    EXPECT_GT(normal.largest, 0.03f);
    EXPECT_GT(soft.largest, 0);  // the shake still shows, gently
    EXPECT_LE(soft.largest, normal.largest * 0.5f);
    EXPECT_LE(soft.seconds, normal.seconds * 0.6f);
    // Switching the preference during a shake does not bend the shake already running.
    ShakeSeen switched = shakeWith(false, true);
    EXPECT_NEAR(switched.seconds, normal.seconds, 1.0f / 60);
}

// The leaving fade's darkness a quarter of a second after it is shown.
float fadeAlphaAfterQuarterSecond(bool reducedMotion) {
    Engine engine;
    LevelSceneParts parts = levelSceneWith(engine, reducedMotion);
    SceneObject* fade = parts.manager->fadeIn;
    fade->setActive(true);
    for (int i = 0; i < 15; ++i) engine.frame(1.0f / 60, {});
    return fade->get<Image>()->color->a;
}

TEST(ReducedMotion, ShortensTheScreenFades) {
    EXPECT_LT(fadeAlphaAfterQuarterSecond(false), 0.5f);
    EXPECT_FLOAT_EQ(fadeAlphaAfterQuarterSecond(true), 1.0f);
}

}  // namespace
}  // namespace qs
