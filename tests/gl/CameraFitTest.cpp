// The camera shows the reference width on narrow screens, and keeps heights the game sets.
#include <gtest/gtest.h>

#include "backends/gl/CameraFit.h"
#include "platform/engine.h"

namespace qs {
namespace {

TEST(CameraFit, ShowsMoreHeightOnlyWhenTheScreenIsNarrowerThanTheReference) {
    const Vec2 ref{1080, 1920};
    struct Case {
        Vec2 screen;
        float want;
    };
    const Case cases[] = {
        {{1080, 1920}, 10},       // the reference itself
        {{1920, 1080}, 10},       // a desktop window: height fits
        {{1170, 2532}, 10 * (1080.0f / 1920) / (1170.0f / 2532)},  // a tall phone: width fits
        {{0, 0}, 10},             // no screen yet
    };
    for (const Case& c : cases) EXPECT_NEAR(fittedWorldHeight(10, c.screen, ref), c.want, 1e-4f) << c.screen.x;
}

TEST(CameraFit, AppliesToTheSceneCamerasAndTakesAHeightTheGameSetAsAuthored) {
    Engine engine;
    Camera& cam = engine.create("Main Camera").add<Camera>();
    CameraFit fit;
    engine.setScreenSize({500, 2000});  // twice as narrow as 9:16
    fit.apply(engine);
    float narrow = cam.worldHeight;
    EXPECT_NEAR(narrow, 10 * (0.5625f / 0.25f), 1e-3f);
    fit.apply(engine);
    EXPECT_EQ(cam.worldHeight, narrow);  // no compounding frame after frame

    cam.worldHeight = 6;  // the game zooms in
    fit.apply(engine);
    EXPECT_NEAR(cam.worldHeight, 6 * (0.5625f / 0.25f), 1e-3f);

    engine.setScreenSize({1920, 1080});
    fit.apply(engine);
    EXPECT_NEAR(cam.worldHeight, 6, 1e-5f);
}

}  // namespace
}  // namespace qs
