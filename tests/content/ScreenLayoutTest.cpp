#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "content/ContentFixtures.h"
#include "content/LevelScene.h"
#include "content/ScreenLayout.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {
namespace {

struct Shape {
    const char* name;
    Vec2 screen;          // device pixels
    ScreenTraits traits;  // insets left, right, top, bottom; pixels per dp
    bool wide;            // buttons, label and bar in one row
};

ScreenTraits traits(float l, float r, float t, float b, float ppd) { return {l, r, t, b, ppd, false}; }

const Shape kShapes[] = {
    {"reference portrait", {1080, 1920}, traits(0, 0, 0, 0, 1), false},
    {"tall phone upright, notch and home bar", {1170, 2532}, traits(0, 0, 141, 102, 3), false},
    {"phone on its side, notch left", {2532, 1170}, traits(141, 141, 0, 63, 3), true},
    {"small phone", {640, 1136}, traits(0, 0, 40, 0, 2), false},
    {"small phone on its side", {1136, 640}, traits(0, 0, 0, 0, 2), true},
    {"tablet upright", {1536, 2048}, traits(0, 0, 48, 40, 2), false},
    {"tablet on its side", {2048, 1536}, traits(0, 0, 48, 40, 2), true},
    {"wide desktop window", {1920, 1080}, traits(0, 0, 0, 0, 1), true},
    {"ultra-wide window", {3440, 1440}, traits(0, 0, 0, 0, 1), true},
};

bool inside(const Rect& r, const Rect& outer) {
    const float e = 0.01f;
    return r.x >= outer.x - e && r.y >= outer.y - e && r.x + r.w <= outer.x + outer.w + e && r.y + r.h <= outer.y + outer.h + e;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The rows under the buttons as the level screen authors them: the how-to-play button at the
// left, the label in the middle, the meter and the progress bar below.
const std::vector<BandItem> kBand = {
    {{25, 1620, 100, 100}, 0, true},  // how to play
    {{280, 1625, 520, 90}, 0.5f},      // level label
    {{153, 1548, 84, 84}, 0},          // meter
    {{250, 1572, 700, 36}, 0.5f},      // progress bar
};

TEST(ScreenLayout, EveryShapeKeepsControlsInsideTheSafeAreaApartAndLargeEnoughToTouch) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        LevelScreenLayout l = layoutLevelScreen(shape.screen, shape.traits, kBand);
        EXPECT_EQ(l.oneRow, shape.wide);
        ASSERT_EQ(l.band.size(), kBand.size());
        // No two elements overlap, even once the how-to-play button has grown to the touch
        // minimum (on the small phone it pushes the meter aside, and the meter the bar).
        std::vector<Rect> all(l.buttons.begin(), l.buttons.end());
        all.insert(all.end(), l.band.begin(), l.band.end());
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(inside(all[i], l.safe)) << "element " << i;
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                EXPECT_FALSE(overlap(all[i], all[j])) << i << " and " << j;
            }
        }
        const float dp = l.scale / shape.traits.pixelsPerDp;
        for (const Rect& b : l.buttons) EXPECT_GE(b.w * dp, kMinTouchDp - 0.01f);
        EXPECT_GE(std::min(l.band[0].w, l.band[0].h) * dp, kMinTouchDp - 0.01f);
        EXPECT_GE(l.labelFontSize * dp, kMinTextDp - 0.01f);
        // The buttons reach both ends of the top edge, not one corner.
        EXPECT_LT(l.buttons[0].x - l.safe.x, l.buttons[0].w);
        EXPECT_LT(l.safe.x + l.safe.w - (l.buttons[5].x + l.buttons[5].w), l.buttons[5].w);
        // The figure's area lies under everything and above the banner strip, inside the safe area.
        EXPECT_TRUE(inside(l.freeArea, l.safe));
        EXPECT_GT(l.freeArea.h, 0.5f * l.safe.h);
        for (const Rect& c : all) EXPECT_LE(l.freeArea.y + l.freeArea.h, c.y + 0.01f);
        EXPECT_GE(l.freeArea.y, l.safe.y + kBannerStrip - 0.01f);
    }
}

TEST(ScreenLayout, ReferenceShapeKeepsTheAuthoredPlacesAndInsetsMoveThem) {
    LevelScreenLayout ref = layoutLevelScreen({1080, 1920}, {}, kBand);
    EXPECT_FLOAT_EQ(ref.scale, 1);
    EXPECT_FLOAT_EQ(ref.buttons[0].center().x, 90);
    EXPECT_FLOAT_EQ(ref.buttons[0].center().y, 1920 - 100);
    EXPECT_FLOAT_EQ(ref.buttons[5].center().x, 990);
    for (std::size_t i = 0; i < kBand.size(); ++i) {
        EXPECT_FLOAT_EQ(ref.band[i].x, kBand[i].reference.x) << i;
        EXPECT_FLOAT_EQ(ref.band[i].y, kBand[i].reference.y) << i;
    }
    // A notch at the top pushes the rows down with the buttons; a left inset moves left-anchored
    // items right and centred ones by half.
    LevelScreenLayout notch = layoutLevelScreen({1080, 1920}, traits(40, 0, 120, 60, 1), kBand);
    EXPECT_FLOAT_EQ(notch.band[1].y, kBand[1].reference.y - 120);
    EXPECT_FLOAT_EQ(notch.band[2].x, kBand[2].reference.x + 40);
    EXPECT_FLOAT_EQ(notch.band[1].x, kBand[1].reference.x + 20);
    EXPECT_FLOAT_EQ(notch.bottomShift, 60);
}

TEST(ScreenLayout, InsetsThatLeaveNothingGiveAnEmptySafeAreaNotACrash) {
    LevelScreenLayout l = layoutLevelScreen({400, 300}, traits(300, 300, 0, 0, 1), kBand);
    EXPECT_FLOAT_EQ(l.safe.w, 0);
    EXPECT_GE(l.freeArea.h, 0);
    Engine engine;
    engine.setScreenSize({400, 300});
    engine.setScreenTraits(traits(-5, 500, std::nanf(""), 0, -1));
    EXPECT_FLOAT_EQ(engine.screenTraits().insetLeft, 0);
    EXPECT_FLOAT_EQ(engine.screenTraits().insetTop, 0);
    EXPECT_FLOAT_EQ(engine.screenTraits().pixelsPerDp, 1);
    EXPECT_FLOAT_EQ(engine.safeArea().w, 0);
}

// Every active text under an object with its font size in density-independent pixels.
void eachText(SceneObject& o, float dpPerUnit, const std::function<void(const std::string&, float)>& f) {
    if (!o.activeSelf()) return;
    if (auto* t = o.get<Text>(); t && !t->text.empty()) f(o.name() + " \"" + t->text + "\"", t->fontSize * dpPerUnit);
    for (SceneObject* c : o.children()) eachText(*c, dpPerUnit, f);
}

// A win on each shape: the card lies beside the solved figure on wide screens and below it on
// upright ones, the whole figure stays on screen under the top band, and nothing of it is
// under the card.
TEST(ScreenLayout, TheSolvedFigureStaysInViewBesideOrAboveTheCompletionCard) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Engine engine;
        engine.setScreenSize(shape.screen);
        engine.setScreenTraits(shape.traits);
        LevelData level = test::authored(test::squareWithDiagonal());
        LevelSceneParts parts = buildLevelScene(engine, level);
        engine.frame(1.0f / 60, {});
        auto extent = [&] {
            Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
            for (Tube* t : parts.figure().tubes)
                for (int k = 0; k <= 20; ++k) {
                    Vec2 p = parts.camera->worldToScreen(t->worldPosition(k / 20.0));
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                }
            return std::max(hi.x - lo.x, hi.y - lo.y);
        };
        const float inPlay = extent();
        LevelManager::instance.get()->levelcomplete();
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60, {});
        const Rect card = engine.find("card", false)->get<UiElement>()->screenRect();
        const Rect band = engine.find("settingsBtn")->get<UiElement>()->screenRect();
        Rect figure{1e9f, 1e9f, 0, 0};
        float right = -1e9f, top = -1e9f;
        for (Tube* t : parts.figure().tubes)
            for (int k = 0; k <= 20; ++k) {
                Vec2 p = parts.camera->worldToScreen(t->worldPosition(k / 20.0));
                EXPECT_FALSE(card.contains(p)) << k;
                figure.x = std::min(figure.x, p.x), figure.y = std::min(figure.y, p.y);
                right = std::max(right, p.x), top = std::max(top, p.y);
            }
        figure.w = right - figure.x, figure.h = top - figure.y;
        EXPECT_TRUE(inside(figure, {0, 0, shape.screen.x, band.y}));
        // Beside on wide screens, below on tall ones; a tablet upright may take either.
        const bool beside = card.x >= right, below = card.y + card.h <= figure.y;
        if (shape.wide) {
            EXPECT_TRUE(beside);
        }
        if (shape.screen.y >= 1.6f * shape.screen.x) {
            EXPECT_TRUE(below);
        }
        EXPECT_TRUE(beside || below);
        // Made room for, not shrunk to a speck; never drawn larger than in play.
        EXPECT_GE(extent(), 0.35f * inPlay);
        EXPECT_LE(extent(), inPlay * 1.001f);
    }
}

// Every panel of the level screen, opened on each shape: its buttons lie inside the safe area,
// apart and large enough to touch, its texts are legible, and its card keeps the place it has in
// the safe area at the reference unless it had to grow.
TEST(ScreenLayout, PanelsStayWholeCentredAndLargeEnoughToTouchAndRead) {
    const char* panels[] = {"LevelComplete", "LevelFail", "settingsPanel", "levelSelect", "howtoPanel", "levelLoading"};
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Engine engine;
        engine.setScreenSize(shape.screen);
        engine.setScreenTraits(shape.traits);
        LevelData level = test::authored(test::squareWithDiagonal());
        buildLevelScene(engine, level);
        engine.frame(1.0f / 60, {});
        const Rect safe = engine.safeArea();
        const float scale = std::min(shape.screen.x / 1080, shape.screen.y / 1920);
        const float dpPerUnit = scale / shape.traits.pixelsPerDp;
        // The screen under the panels: the top band's texts are legible too (the hard-level
        // marks shown, as on a hard level).
        for (const char* mark : {"hardlevelimage", "hardleveltext"}) engine.find(mark, true)->setActive(true);
        engine.frame(1.0f / 60, {});
        eachText(*engine.find("mainMenu", true), dpPerUnit, [](const std::string& n, float dp) {
            EXPECT_GE(dp, kMinSmallTextDp - 0.01f) << n;
        });
        for (const char* name : panels) {
            SCOPED_TRACE(name);
            const std::string panelName = name;
            SceneObject* panel = engine.find(name, true);
            ASSERT_NE(panel, nullptr);
            panel->setActive(true);
            if (panelName == "LevelComplete")
                for (const char* part : {"nextButton", "bossBar", "Excellent"}) engine.find(part, true)->setActive(true);
            if (panelName == "levelLoading") engine.find("status", true)->get<Text>()->text = "Loading Level 12...";
            engine.frame(1.0f / 60, {});
            std::vector<std::pair<std::string, Rect>> buttons;
            auto walk = [&](SceneObject& o, auto& self) -> void {
                if (!o.activeSelf()) return;
                if (auto* b = o.get<Button>()) buttons.emplace_back(o.name(), b->screenRect());
                for (SceneObject* c : o.children()) self(*c, self);
            };
            walk(*panel, walk);
            EXPECT_EQ(buttons.empty(), panelName == "LevelFail" || panelName == "levelLoading");
            for (auto& [n, r] : buttons) {
                EXPECT_TRUE(inside(r, safe)) << n;
                EXPECT_GE(std::min(r.w, r.h) / shape.traits.pixelsPerDp, kMinTouchDp - 0.01f) << n;
            }
            for (std::size_t i = 0; i < buttons.size(); ++i)
                for (std::size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlap(buttons[i].second, buttons[j].second)) << buttons[i].first << " " << buttons[j].first;
            eachText(*panel, dpPerUnit, [](const std::string& n, float dp) { EXPECT_GE(dp, kMinSmallTextDp - 0.01f) << n; });
            // The settings card keeps its authored offset from the safe area's centre while it
            // keeps its authored height; the cards of panels that leave the top band in view lie
            // between the band and the banner strip whenever they fit there.
            const LevelScreenLayout& l = engine.find("Canvas")->get<LevelScreenLayoutBehaviour>()->current();
            const float bandLow = (l.safe.y + kBannerStrip) * scale, bandHigh = (l.freeArea.y + l.freeArea.h) * scale;
            for (SceneObject* c : panel->children()) {
                if (c->name() != "card" && c->name() != "howtoCard") continue;
                Rect r = c->get<UiElement>()->screenRect();
                EXPECT_TRUE(inside(r, safe)) << c->name();
                if (panelName == "settingsPanel" && std::fabs(r.h / scale - 1000) < 0.5f) {
                    EXPECT_NEAR((r.center().x - safe.center().x) / scale, 0, 0.5f);
                    EXPECT_NEAR((r.center().y - safe.center().y) / scale, 80, 0.5f);
                }
                if (panelName != "settingsPanel" && r.h <= bandHigh - bandLow) {
                    EXPECT_GE(r.y, bandLow - 0.5f) << c->name();
                    EXPECT_LE(r.y + r.h, bandHigh + 0.5f) << c->name();
                }
            }
            if (panelName == "levelSelect") {
                // The list ends above the banner strip; its header and footer reach the screen's
                // edges, so no scrolled cell shows in an inset.
                Rect view = engine.find("viewport", true)->get<UiElement>()->screenRect();
                EXPECT_GE(view.y, safe.y + kBannerStrip * scale - 0.5f);
                Rect header = engine.find("header", true)->get<UiElement>()->screenRect();
                Rect footer = engine.find("footer", true)->get<UiElement>()->screenRect();
                EXPECT_NEAR(header.y + header.h, shape.screen.y, 0.5f);
                EXPECT_LE(header.y, view.y + view.h + 0.5f);
                EXPECT_NEAR(footer.y, 0, 0.5f);
                EXPECT_GE(footer.y + footer.h, view.y - 0.5f);
            }
            panel->setActive(false);
        }
    }
}

// Outside the layout's own rows: the tutorial's texts on their canvas are legible and inside the
// safe area, and the buttons' badges stay inside their buttons (so never in an inset).
TEST(ScreenLayout, TutorialTextsAndButtonBadgesStayLegibleAndInside) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Engine engine;
        engine.setScreenSize(shape.screen);
        engine.setScreenTraits(shape.traits);
        LevelData level = test::authored(test::squareWithDiagonal());
        LevelSceneContent content;
        content.levels = {&level};
        content.tutorial = &level;
        buildLevelScene(engine, content);
        ASSERT_NE(engine.find("tutorialLevel", true), nullptr);
        engine.find("tutorialLevel", true)->setActive(true);
        for (const char* name : {"sign", "plus", "hintwithAd", "hintwithoutAd"}) engine.find(name, true)->setActive(true);
        engine.frame(1.0f / 60, {});
        const Rect safe = engine.safeArea();
        const float scale = std::min(shape.screen.x / 1080, shape.screen.y / 1920);
        const float dpPerUnit = scale / shape.traits.pixelsPerDp;
        int texts = 0;
        eachText(*engine.find("tutorialCanvas", true), dpPerUnit, [&](const std::string& n, float dp) {
            EXPECT_GE(dp, kMinSmallTextDp - 0.01f) << n;
            ++texts;
        });
        EXPECT_EQ(texts, 3);
        for (const char* name : {"tutorialTitle", "tutorialText", "tutorialTip"})
            EXPECT_TRUE(inside(engine.find(name, true)->get<UiElement>()->screenRect(), safe)) << name;
        std::vector<SceneObject*> badges;
        auto walk = [&](SceneObject& o, auto& self) -> void {
            for (const char* n : {"skipAd", "sign", "plus", "badge"})
                if (o.name() == n) badges.push_back(&o);
            for (SceneObject* c : o.children()) self(*c, self);
        };
        walk(*engine.find("mainMenu", true), walk);
        ASSERT_EQ(badges.size(), 5u);
        for (SceneObject* b : badges) {
            SceneObject* button = b->parent();
            while (button && !button->get<Button>()) button = button->parent();
            ASSERT_NE(button, nullptr) << b->name();
            EXPECT_TRUE(inside(b->get<UiElement>()->screenRect(), button->get<Button>()->screenRect()))
                << button->name() << "/" << b->name();
        }
    }
}

// A card takes the first arrangement that fits at the size its controls need; when none fits,
// the one that shows largest, at the largest size that fits (smaller than built if need be).
TEST(ScreenLayout, CardArrangementIsTheFirstThatFitsOrTheLargestThatCan) {
    const std::vector<Vec2> upright{{900, 1000}}, both{{900, 1000}, {1500, 640}};
    struct Case {
        const char* name;
        const std::vector<Vec2>* sizes;
        float need;
        Vec2 room;
        std::size_t arrangement;
        float scale;
    } cases[] = {
        {"fits as built", &both, 1.5f, {3000, 1600}, 0, 1.5f},
        {"too tall stacked: side by side", &both, 2.0f, {3400, 1800}, 1, 2.0f},
        {"nothing fits: the larger of the two", &both, 3.0f, {3400, 1800}, 1, 3400.0f / 1500},
        {"smaller than built on a tiny screen", &upright, 1.0f, {450, 900}, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardChoice choice = chooseArrangement(*c.sizes, c.need, c.room);
        EXPECT_EQ(choice.arrangement, c.arrangement);
        EXPECT_FLOAT_EQ(choice.scale, c.scale);
    }
    EXPECT_FLOAT_EQ(neededScale(150, 40, 236, 59), 236.0f / 150);
    EXPECT_FLOAT_EQ(neededScale(150, 30, 100, 59), 59.0f / 30);
    EXPECT_FLOAT_EQ(neededScale(0, 0, 236, 59), 1);
}

// The level scene's own layout, on a phone turned on its side and then back.
TEST(ScreenLayout, LevelSceneFollowsTheScreenAndCentresTheFigureInTheFreeArea) {
    Engine engine;
    engine.setScreenSize({1080, 1920});
    LevelData level = test::authored(test::squareWithDiagonal());
    LevelSceneParts parts = buildLevelScene(engine, level);
    SceneObject* canvas = nullptr;
    for (SceneObject* r : engine.roots())
        if (r->name() == "Canvas") canvas = r;
    ASSERT_NE(canvas, nullptr);
    auto* layout = canvas->get<LevelScreenLayoutBehaviour>();
    ASSERT_NE(layout, nullptr);
    engine.frame(1.0f / 60, {});
    Vec3 rest = parts.camera->object().position();
    EXPECT_NEAR(rest.x, 0, 1e-4);
    EXPECT_NEAR(rest.y, 0, 1e-4);
    auto freeCentrePx = [&] {
        const LevelScreenLayout& l = layout->current();
        return Vec2{l.freeArea.center().x * l.scale, l.freeArea.center().y * l.scale};
    };
    // The world point figures are authored around: the free area's centre at the reference.
    Vec3 authored = parts.camera->screenToWorld(freeCentrePx());

    engine.setScreenSize({2532, 1170});
    engine.setScreenTraits(traits(141, 141, 0, 63, 3));
    engine.frame(1.0f / 60, {});
    Rect safe = engine.safeArea();
    // Every control of the top band that can be touched, and the label and bar.
    std::vector<Rect> rects;
    for (const char* name : {"settingsBtn", "levelsBtn", "shopbutton", "restartBtn", "skiplevel", "hint", "tutorialBtn",
                             "LevelNo", "levelBar"}) {
        SceneObject* o = engine.find(name, true);
        ASSERT_NE(o, nullptr) << name;
        rects.push_back(o->get<UiElement>()->screenRect());
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(inside(rects[i], safe)) << i;
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (i < 7 || j < 7) {
                EXPECT_FALSE(overlap(rects[i], rects[j])) << i << " " << j;
            }
    }
    // The bottom inset and banner strip push the free area up: the camera follows, so the
    // figure's centre lands in the middle of it.
    Vec2 nowPx = parts.camera->worldToScreen(authored);
    EXPECT_NEAR(nowPx.x, freeCentrePx().x, 1);
    EXPECT_NEAR(nowPx.y, freeCentrePx().y, 1);

    engine.setScreenSize({1080, 1920});
    engine.setScreenTraits({});
    engine.frame(1.0f / 60, {});
    EXPECT_NEAR(parts.camera->object().position().y, 0, 1e-4);
}

}  // namespace
}  // namespace qs
