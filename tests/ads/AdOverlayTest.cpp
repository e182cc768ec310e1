// Adverts on screen: the overlay's panel and banner strip, the pointer they catch, the close
// button, and the composition root's wiring of settings and the player's actions.
#include <gtest/gtest.h>

#include "AdsWorld.h"
#include "app/Game.h"
#include "platform/input.h"
#include "platform/objects.h"
#include "platform/screen.h"
#include "support/TempDir.h"

namespace qs {
namespace {

using test::AdsWorld;

Graphic* hitAt(Engine& e, Vec2 screen) { return uiHit(e, screen); }

TEST(AdOverlay, TheFullScreenPanelCatchesThePointerAndItsCloseButtonClosesIt) {
    AdsWorld w;
    // A game button under the advert.
    SceneObject& canvasObj = w.engine.create("Canvas");
    canvasObj.add<Canvas>();
    SceneObject& gameButton = w.engine.create("gameButton", &canvasObj);
    // Stretched over the whole canvas, so the screen centre lies on this button and only something
    // above it can take a tap there.
    gameButton.add<Image>().stretch();
    int gameClicks = 0;
    gameButton.add<Button>().addListener([&] { ++gameClicks; });
    w.settle();

    w.max->ShowInterstitial("Level_Complete");
    AdOverlay& overlay = AdOverlay::in(w.engine);
    ASSERT_TRUE(overlay.fullScreenShowing());
    EXPECT_EQ(overlay.fullScreen()->format, "Interstitial");
    EXPECT_EQ(overlay.fullScreen()->placement, "Level_Complete");
    Vec2 centre = w.engine.screenSize() * 0.5f;
    Graphic* top = hitAt(w.engine, centre);
    ASSERT_NE(top, nullptr);
    // Comparing canvases is enough: any graphic of the overlay may be the top one, as long as it
    // does not belong to the game's canvas.
    EXPECT_EQ(top->canvas(), overlay.object().get<Canvas>());

    w.tap(gameButton);  // the tap lands on the advert, not the game
    EXPECT_EQ(gameClicks, 0);
    // Marked just before the close tap, so the names gathered below are those that follow it. The
    // exact comparison then proves that closing raises "hidden" and no other callback.
    std::size_t from = w.mark();
    w.tap(*w.engine.find("adClose"));
    w.frames(1);
    EXPECT_FALSE(overlay.fullScreenShowing());
    EXPECT_EQ(w.names("mediation_ads", "callback", from), (std::vector<std::string>{"hidden"}));
    // The same tap now counts, which shows that the panel alone had blocked it and that closing
    // lifts the block.
    w.tap(gameButton);
    EXPECT_EQ(gameClicks, 1);
}

TEST(AdOverlay, ThePanelCountsDownAndTheBannerStripSitsAtTheBottomCentre) {
    AdsWorld w;
    // The switch starts out false, so the test turns it on by hand before the world settles and
    // the banner is asked for.
    firebasecall::Banner_Ad = true;
    w.settle();
    w.max->ShowMaxBanner();
    w.facade->ShowRewardedAd([](bool) {}, "Hint_Level_No 1");
    AdOverlay& overlay = AdOverlay::in(w.engine);
    // Looks the label up again on each call, so every check reads the text as it stands at that
    // moment.
    auto countdown = [&] { return w.engine.find("adCountdown")->get<Text>()->text; };
    w.frames(1);
    EXPECT_EQ(countdown(), "Reward in 5 s");
    // About 2.5 s of the 5 s are now left and the label reads 3: a second that has begun is shown
    // as a whole one. Three more seconds bring the total to about 5.5 s, past the end of the
    // countdown.
    w.seconds(2.5);
    EXPECT_EQ(countdown(), "Reward in 3 s");
    w.seconds(3);
    EXPECT_EQ(countdown(), "Reward granted");
    EXPECT_TRUE(overlay.fullScreenShowing());  // it stays until closed

    // The strip is found by an id derived from the banner's ad unit id, so the lookup follows the
    // unit id in use.
    SceneObject* strip = overlay.stripObject(MediationAdsStandIn::bannerStripId(w.max->BannerAdUnitId));
    ASSERT_NE(strip, nullptr);
    Rect r = strip->get<UiElement>()->screenRect();
    Vec2 screen = w.engine.screenSize();
    // Screen y grows upwards, so a strip at the bottom has y 0. Its height is 160 canvas units
    // turned into pixels by the canvas scale.
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.w, screen.x);
    EXPECT_FLOAT_EQ(r.h, 160 * overlay.object().get<Canvas>()->scale());
}

// A phone with a home bar and a notch: strips at an edge stay clear of that edge's inset, and
// follow the insets when they change (the phone turned).
TEST(AdOverlay, StripsKeepClearOfTheScreensInsets) {
    // A bare engine is enough here: the strips are set directly on the overlay, with no advert
    // manager involved.
    Engine engine;
    engine.setScreenSize({1170, 2532});
    AdOverlay& overlay = AdOverlay::in(engine);
    overlay.setStrip("bottomStrip", AdStrip{});
    AdStrip top;
    // Both anchors at y 1 tie the strip to the top edge over the full width, and the pivot at y 1
    // makes it hang down from that edge. The default AdStrip used for the other one sits at the
    // bottom.
    top.anchorMin = {0, 1};
    top.anchorMax = {1, 1};
    top.pivot = {0.5f, 1};
    overlay.setStrip("topStrip", top);
    auto rectOf = [&](const char* id) { return overlay.stripObject(id)->get<UiElement>()->screenRect(); };
    // Read once for all cases: the insets may move a strip, but its height must stay 160 units at
    // this same scale.
    const float scale = overlay.object().get<Canvas>()->scale();
    struct Case {
        float insetTop, insetBottom;
    };
    // The same overlay goes through all three cases. With insets 141 and 102 the top strip must
    // end at 2532 - 141 = 2391 and the bottom strip must start at 102. The zero case then checks
    // that both return to the bare edges, and the last one moves only the bottom strip.
    for (Case c : {Case{141, 102}, Case{0, 0}, Case{0, 63}}) {
        engine.setScreenTraits({0, 0, c.insetTop, c.insetBottom, 3, false});
        // The checks need a frame first, since the strips take up the new insets while the engine
        // runs.
        engine.frame(1.0f / 60, {});
        SCOPED_TRACE(c.insetBottom);
        EXPECT_NEAR(rectOf("bottomStrip").y, c.insetBottom, 0.01f);
        EXPECT_NEAR(rectOf("bottomStrip").h, 160 * scale, 0.01f);
        // y is the lower side of the rectangle, so y plus height is the upper side that must meet
        // the inset.
        EXPECT_NEAR(rectOf("topStrip").y + rectOf("topStrip").h, 2532 - c.insetTop, 0.01f);
    }
}

// The full-screen panel and a strip with a control on phones upright and on their side (with
// side insets), a small phone, a tablet and a wide window: every control a fingertip wide and
// inside the safe area, the card clear of the close button, every text legible.
TEST(AdOverlay, ControlsAndTextsKeepTheirMinimumsInsideTheSafeAreaOnEveryShape) {
    struct Shape {
        const char* name;
        Vec2 screen;
        ScreenTraits traits;
    };
    // The four insets come first, in the order left, right, top, bottom, followed by the pixels
    // per dp. That last figure sets the pixel sizes below: a 48 dp control needs 144 pixels at
    // three per dp, but only 48 on the wide window.
    const Shape shapes[] = {
        {"phone on its side", {2532, 1170}, {141, 141, 0, 63, 3, false}},
        {"short phone on its side", {1136, 640}, {0, 0, 0, 0, 2, false}},
        {"tall phone", {1170, 2532}, {0, 0, 141, 102, 3, false}},
        {"small phone", {640, 1136}, {0, 0, 40, 0, 2, false}},
        {"tablet", {1640, 2360}, {0, 0, 48, 40, 2, false}},
        {"wide window", {1920, 1080}, {0, 20, 30, 0, 1, false}},
    };
    for (const Shape& shape : shapes) {
        for (bool rewarded : {false, true}) {
            SCOPED_TRACE(std::string(shape.name) + (rewarded ? ", rewarded" : ", interstitial"));
            // A new engine for each shape and format, so no layout or open advert carries over
            // from the run before.
            Engine engine;
            engine.setScreenSize(shape.screen);
            engine.setScreenTraits(shape.traits);
            AdOverlay& overlay = AdOverlay::in(engine);
            AdStrip top;
            top.anchorMin = {0, 1};
            top.anchorMax = {1, 1};
            top.pivot = {0.5f, 1};
            // The anchors already span the width, so the size adds 0 to it and gives 640 units of
            // height. The control text is what gives the strip the button that is looked up below
            // as topStripControl.
            top.size = {0, 640};
            top.title = "Collapsible banner";
            top.detail = "expanded";
            top.control = "-";
            overlay.setStrip("topStrip", top);
            FullScreenAd ad;
            ad.network = "Mediation network";
            ad.format = rewarded ? "Rewarded" : "Interstitial";
            ad.placement = "Preview";
            ad.rewarded = rewarded;
            ASSERT_TRUE(overlay.showFullScreen(ad));
            engine.frame(1.0f / 60, {});

            const float ppd = shape.traits.pixelsPerDp;
            const Rect safe = engine.safeArea();
            // Half a pixel of slack, so that rounding in the layout does not fail an edge that
            // touches its limit.
            const float e = 0.5f;
            auto inside = [&](Rect r) {
                return r.x >= safe.x - e && r.y >= safe.y - e && r.x + r.w <= safe.x + safe.w + e &&
                       r.y + r.h <= safe.y + safe.h + e;
            };
            for (const char* name : {"adClose", "adCard", "topStripControl"}) {
                SCOPED_TRACE(name);
                Rect r = engine.find(name)->get<Button>()->screenRect();
                // The shorter side decides: a wide but flat control would still be too small for a
                // fingertip.
                EXPECT_GE(std::min(r.w, r.h), 48 * ppd - e);
                EXPECT_TRUE(inside(r)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
            Rect close = engine.find("adClose")->get<Button>()->screenRect();
            Rect card = engine.find("adCard")->get<Image>()->screenRect();
            // One separation is enough: the card ends to the left of the close button, or it ends
            // below it, as y grows upwards.
            EXPECT_TRUE(card.x + card.w <= close.x || card.y + card.h <= close.y) << "the card covers the close button";
            const float scale = overlay.object().get<Canvas>()->scale();
            for (Text* t : engine.findBehaviours<Text>()) {
                // Empty or hidden texts are not seen by the player, so their size does not matter.
                if (t->text.empty() || !t->object().activeInHierarchy()) continue;
                // Font units times the canvas scale give pixels, and dividing by the pixels per dp
                // gives dp. At three pixels per dp a text must therefore be at least 36 pixels
                // high.
                EXPECT_GE(t->fontSize * scale / ppd, 12 - 0.01f) << t->object().name();
                // Texts of the card stay on it.
                if (t->object().parent() && t->object().parent()->name() == "adCard") {
                    Rect r = t->screenRect();
                    EXPECT_TRUE(r.x >= card.x - e && r.x + r.w <= card.x + card.w + e && r.y >= card.y - e &&
                                r.y + r.h <= card.y + card.h + e)
                        << t->object().name();
                }
            }
        }
    }
}

// The card keeps its size as built where that is legible, and grows no further than needed.
TEST(AdOverlay, TheCardGrowsOnlyAsFarAsItsSmallestTextNeeds) {
    // The reference case: no insets and a scale of 1, so the card must be centred at half of 1080
    // by 1920, which is 540 and 960.
    const AdPanelLayout reference = layoutAdPanel({1080, 1920}, {});
    EXPECT_FLOAT_EQ(reference.cardScale, 1);
    EXPECT_FLOAT_EQ(reference.close.w, kAdCloseSize);
    EXPECT_NEAR(reference.card.center().x, 540, 0.01f);
    EXPECT_NEAR(reference.card.center().y, 960, 0.01f);
    // On its side at three pixels per dp the card's 40-unit texts need 12 dp: about 1.48 times.
    const AdPanelLayout side = layoutAdPanel({2532, 1170}, {141, 141, 0, 63, 3, false});
    // Tested as an equality, not as a minimum, because growth has to stop once the smallest text
    // reaches 12 dp, or 36 pixels. The close button likewise ends at exactly 48 dp, or 144 pixels.
    EXPECT_NEAR(side.cardScale * kAdSmallestFont * side.scale / 3, 12, 0.01f);
    EXPECT_NEAR(side.close.w * side.scale / 3, 48, 0.01f);
}

TEST(GameAds, BuildSettingsOfTheWrongFormAreRefusedAndTheShippedOnesAccepted) {
    // Three values are wrong in different ways: a key that is too short, an id in capitals and a
    // number in place of a text. The rewarded id is well formed, so it shows that one refused
    // value does not drop the others.
    test::TempDir dir;
    dir.write("settings.json",
              R"({"mediation": {"sdkKey": "short", "interstitialAdUnitId": "0123456789ABCDEF",
                  "rewardedAdUnitId": "0123456789abcdef", "appOpenAdUnitId": 7}})");
    GameOptions o;
    o.dataDir = dir.path();
    o.buildSettings = dir.file("settings.json");
    Game game(o);
    game.start();
    MaxAdsManager* max = MaxAdsManager::Insatance.get();
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->MaxSdkKey, "");
    EXPECT_EQ(max->InterstitialAdUnitId, "");
    EXPECT_EQ(max->RewardedAdUnitId, "0123456789abcdef");
    EXPECT_EQ(max->AppOpenAdUnitId, "");
    EXPECT_TRUE(game.engine().log().contains("build settings: mediation.sdkKey is not 86 letters, digits or _"));
    EXPECT_TRUE(game.engine().log().contains(
        "build settings: mediation.interstitialAdUnitId is not 16 lowercase hexadecimal digits"));

    test::TempDir dir2;
    GameOptions shipped;
    shipped.dataDir = dir2.path();
    Game g2(shipped);
    g2.start();
    // No line at all may mention the build settings, which also catches complaints about fields
    // not named in this test.
    for (const std::string& line : g2.engine().log().lines()) EXPECT_EQ(line.find("build settings:"), std::string::npos) << line;
    MaxAdsManager* m2 = MaxAdsManager::Insatance.get();
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m2->MaxSdkKey.size(), 86u);
    EXPECT_EQ(m2->BannerAdUnitId.size(), 16u);
}

TEST(GameAds, ThePlayersActionsReachTheAdvertOnScreen) {
    test::TempDir dir;
    GameOptions o;
    o.dataDir = dir.path();
    o.remoteFile = Game::shippedRemoteDocument();
    Game game(o);
    std::vector<std::string> names;
    // Attached before start() so that start-up events are heard as well. Only the name is kept;
    // the service and the parameters are dropped.
    game.onServiceEvent([&](const std::string&, const std::string& name, const std::string&) { names.push_back(name); });
    game.start();
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) game.engine().frame(1.0f / 60.0f, InputFrame{});
    };
    run(60);
    for (const char* a : {"reward", "close", "fail"}) EXPECT_FALSE(game.advert(a)) << a;
    EXPECT_TRUE(firebasecall::Banner_Ad);  // the served document turns the banner on
    // The registered default for this switch is false. Once the values have been activated, true
    // has to come from the served document.
    EXPECT_TRUE(firebasecall::shop_Btn1);
    MaxAdsManager::Insatance->ShowInterstitial("Level_Complete");
    run(1);
    // Forgets the start-up and show events, so the two searches below can only match what paying
    // and closing raise.
    names.clear();
    // Being paid leaves the advert on screen, which is why the close after it still succeeds. A
    // second close further down finds nothing to act on and returns false.
    EXPECT_TRUE(game.advert("paid"));
    EXPECT_TRUE(game.advert("close"));
    run(1);
    EXPECT_NE(std::find(names.begin(), names.end(), "revenuePaid"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Max_Interstitial_Closed_Level_Complete"), names.end());
    EXPECT_FALSE(game.advert("close"));
    EXPECT_FALSE(game.advert("dance"));
}

}  // namespace
}  // namespace qs
