// The UI model: anchored layout on any screen, pointer-over-UI and button clicks.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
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
