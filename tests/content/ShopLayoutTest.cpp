// Where the shop sheet sits on screens of every shape: its controls large enough to touch and on
// screen, and the figure left in view beside or above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "content/ContentFixtures.h"
#include "content/LevelScene.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {
namespace {

struct ShopShape {
    const char* name;
    Vec2 screen;        // device pixels
    float pixelsPerDp;
    bool side;          // the sheet docks at the right edge
    bool clear;         // ... and leaves the whole figure in view
    float insetSide = 0, insetBottom = 0;  // a notch at both sides, a home bar (device pixels)
};

const ShopShape kShopShapes[] = {
    {"phone 390x844 dp", {780, 1688}, 2, false, false},
    {"reference portrait", {1080, 1920}, 1, false, false},
    {"tablet upright", {1536, 2048}, 2, false, false},
    {"wide desktop window", {1920, 1080}, 1, true, true},
    {"phone on its side, the sheet grown to the touch minimum", {2532, 1170}, 3, true, false},
    {"phone on its side with a notch and a home bar", {2532, 1170}, 3, true, false, 141, 63},
};

void eachObject(SceneObject& o, const std::function<void(SceneObject&)>& f) {
    f(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) eachObject(*o.child(i), f);
}

TEST(ShopLayout, SheetLeavesTheFigureInViewWithControlsOnScreenAndLargeEnough) {
    Engine engine;
    engine.setScreenSize({1080, 1920});
    LevelSceneParts parts = buildLevelScene(engine, test::authored(test::squareWithDiagonal()));
    SceneObject* panel = engine.find("shopPanel", true);
    ASSERT_NE(panel, nullptr);
    panel->setActive(true);
    for (const ShopShape& shape : kShopShapes) {
        SCOPED_TRACE(shape.name);
        engine.setScreenSize(shape.screen);
        engine.setScreenTraits({shape.insetSide, shape.insetSide, 0, shape.insetBottom, shape.pixelsPerDp, false});
        engine.frame(1.0f / 60, {});
        const Rect screen{0, 0, shape.screen.x, shape.screen.y};
        const Rect safe = engine.safeArea();
        int buttons = 0;
        eachObject(*panel, [&](SceneObject& o) {
            Button* b = o.get<Button>();
            if (!b) return;
            ++buttons;
            const Rect r = b->screenRect();
            EXPECT_GE(std::min(r.w, r.h) / shape.pixelsPerDp, 48.0f) << o.name();
            EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.x + r.w <= safe.x + safe.w + 0.5f &&
                        r.y + r.h <= safe.y + safe.h + 0.5f)
                << o.name();
        });
        EXPECT_GE(buttons, 20);  // every item of both shops, whichever page is shown
        // Every text of the page shown is legible.
        const float dpPerUnit = std::min(shape.screen.x / 1080, shape.screen.y / 1920) / shape.pixelsPerDp;
        eachObject(*panel, [&](SceneObject& o) {
            Text* t = o.get<Text>();
            if (t && !t->text.empty() && o.activeInHierarchy()) {
                EXPECT_GE(t->fontSize * dpPerUnit, 12.0f - 0.01f) << o.name() << " \"" << t->text << "\"";
            }
        });

        const Rect sheet = engine.find("sheet")->get<UiElement>()->screenRect();
        // The figure's box: tubes with their radius stay inside x in [-2.6, 2.6], y in [-3.9, 2.95].
        const Vec2 low = parts.camera->worldToScreen({-2.6f, -3.9f, 0});
        const Vec2 high = parts.camera->worldToScreen({2.6f, 2.95f, 0});
        if (shape.side) {
            EXPECT_NEAR(sheet.x + sheet.w, safe.x + safe.w, 0.05f * screen.w);
            // Wide enough, the figure stays clear; otherwise at least its centre does.
            EXPECT_GE(sheet.x, shape.clear ? high.x : (low.x + high.x) / 2) << "the sheet covers the figure";
        } else {
            // Upright, the sheet stands on the banner strip and leaves the upper half of the
            // figure's box in view.
            EXPECT_LE(sheet.y + sheet.h, (low.y + high.y) / 2 + 0.1f * (high.y - low.y));
            EXPECT_NEAR(sheet.x + sheet.w / 2, screen.w / 2, 1);
        }
    }
}

}  // namespace
}  // namespace qs
