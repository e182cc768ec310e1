// The UI model: anchored layout on any screen, pointer-over-UI and button clicks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace qs {
namespace {

struct UiFixture : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine};
    Button* button = nullptr;
    Image* image = nullptr;
    int clicks = 0;
    void SetUp() override {
        engine.setScreenSize({540, 960});  // half the reference resolution
        SceneObject& canvas = engine.create("canvas");
        canvas.add<Canvas>();
        SceneObject& b = engine.create("button", &canvas);
        image = &b.add<Image>();
        image->place({0.5f, 0}, {0, 200}, {400, 200});  // bottom centre, 200 units up
        button = &b.add<Button>();
        button->addListener([this] { ++clicks; });
    }
    Vec2 centre() { return image->screenRect().center(); }
};

TEST_F(UiFixture, LayoutScalesToFitAndFollowsAnchors) {
    Rect r = image->screenRect();
    EXPECT_FLOAT_EQ(r.w, 200);
    EXPECT_FLOAT_EQ(r.center().x, 270);
    EXPECT_FLOAT_EQ(r.center().y, 100);
    engine.setScreenSize({1080, 2400});  // a taller phone: the bottom anchor keeps it at the bottom
    EXPECT_FLOAT_EQ(image->screenRect().center().y, 200);
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOverTheSameButton) {
    backend.tap(centre());
    EXPECT_EQ(clicks, 1);

    backend.press(centre());
    backend.moveTo({5, 900});
    backend.release();
    EXPECT_EQ(clicks, 1);  // released elsewhere

    backend.press({5, 900});
    backend.moveTo(centre());
    backend.release();
    EXPECT_EQ(clicks, 1);  // pressed elsewhere

    button->interactable = false;
    backend.tap(centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, PointerOverUiFollowsRaycastTargetAndActivity) {
    backend.press(centre());
    EXPECT_TRUE(pointerOverUi(engine));
    image->raycastTarget = false;
    EXPECT_FALSE(pointerOverUi(engine));
    image->raycastTarget = true;
    image->object().setActive(false);
    EXPECT_FALSE(pointerOverUi(engine));
}

// Behaviours that ask in one frame share one answer, but not past a change of what is shown:
// a button hidden or shown earlier in the frame counts for the askers after it.
TEST_F(UiFixture, PointerOverUiInAFrameFollowsObjectsShownOrHiddenEarlierInIt) {
    struct Asks : Behaviour {
        std::vector<bool>* seen = nullptr;
        void update() override { seen->push_back(pointerOverUi(engine())); }
    };
    struct Toggles : Behaviour {
        SceneObject* target = nullptr;
        void update() override {
            if (target) target->setActive(!target->activeSelf());
            target = nullptr;
        }
    };
    std::vector<bool> seen;
    engine.create("first").add<Asks>().seen = &seen;
    engine.create("again").add<Asks>().seen = &seen;
    auto& toggles = engine.create("toggles").add<Toggles>();
    engine.create("after").add<Asks>().seen = &seen;
    backend.press(centre());
    backend.step();

    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown mid-frame" : "hidden mid-frame");
        seen.clear();
        toggles.target = &image->object();
        backend.step();
        EXPECT_EQ(seen, (std::vector<bool>{!shown, !shown, shown}));
    }
}

// The hit test places each rectangle on its way down the tree; it must find what placing every
// graphic by its own screenRect() finds: the last one in drawing order that holds the point.
TEST_F(UiFixture, HitTestAgreesWithEachGraphicsOwnRectangle) {
    SceneObject& root = *engine.find("canvas");
    SceneObject& panel = engine.create("panel", &root);
    auto& sheet = panel.add<Image>();
    sheet.anchorMin = {0.1f, 0.3f}, sheet.anchorMax = {0.9f, 0.8f}, sheet.sizeDelta = {-40, 10};
    sheet.pivot = {0.2f, 0.7f}, sheet.anchoredPosition = {15, -30};
    SceneObject& group = engine.create("group", &panel);  // no element: its children use the sheet
    SceneObject& tile = engine.create("tile", &group);
    tile.add<Image>().place({1, 0}, {-120, 90}, {260, 180});
    auto& label = engine.create("label", &tile).add<Text>();
    label.raycastTarget = true;
    label.stretch();
    label.sizeDelta = {-60, -60};
    SceneObject& inner = engine.create("inner", &panel);  // a canvas of its own, other units
    inner.add<Canvas>().referenceResolution = {540, 480};
    engine.create("innerImage", &inner).add<Image>().place({0, 1}, {130, -100}, {220, 160});
    auto& off = engine.create("off", &inner).add<Image>();
    off.stretch();
    off.setEnabled(false);
    auto& hidden = engine.create("hidden", &inner).add<Image>();
    hidden.stretch();
    hidden.object().setActive(false);
    engine.create("late", &root).add<Image>().place({0.5f, 0.5f}, {60, 60}, {300, 500});

    std::vector<Graphic*> order;  // drawing order
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& b : o.behaviours())
            if (auto* g = dynamic_cast<Graphic*>(b.get()); g && g->isActiveAndEnabled() && g->raycastTarget)
                order.push_back(g);
        for (SceneObject* c : o.children()) collect(*c);
    };
    collect(root);
    int hits = 0;
    for (float x = 0; x <= 540; x += 9)
        for (float y = 0; y <= 960; y += 11) {
            Graphic* expected = nullptr;
            for (Graphic* g : order)
                if (g->screenRect().contains({x, y})) expected = g;
            hits += expected != nullptr;
            ASSERT_EQ(uiHit(engine, {x, y}), expected) << x << ", " << y;
        }
    EXPECT_GT(hits, 1000);
}

TEST_F(UiFixture, MemberListenersAreRemovedByIdentity) {
    struct Panel : Behaviour {
        int closes = 0;
        void close() { ++closes; }
    };
    auto& panel = engine.create("panel").add<Panel>();
    button->addListener(&panel, &Panel::close);
    button->click();
    button->removeListener(&panel, &Panel::close);
    button->click();
    EXPECT_EQ(panel.closes, 1);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace qs
