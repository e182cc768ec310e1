#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/MaxAdsManager.h"
#include "ads/RewardedAdsController.h"
#include "content/LevelScene.h"
#include "content/ShopPanel.h"
#include "cosmetics/BGButtonHandler.h"
#include "cosmetics/ButtonHandler.h"
#include "cosmetics/bgManager.h"
#include "cosmetics/skinManager.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "platform/ui.h"
#include "runtime/prefs/MemoryPrefs.h"
#include "services/firebasecall.h"

namespace qs {
namespace {

// The level screen as far as the shops use it, the shop panel under its canvas, and the two
// advert objects, so a reward can be delivered the way a network reports one.
struct Shop {
    explicit Shop(bool withLevelScreen = true, std::vector<std::pair<std::string, int>> stored = {}) {
        resetProcessStatics();
        for (auto& [k, v] : stored) prefs.setInt(k, v);
        engine.setPrefs(&prefs);
        Engine::BuildScope build(engine);
        SceneObject& ads = engine.create("ads");
        max = &ads.add<MaxAdsManager>();
        rewarded = &ads.add<RewardedAdsController>();
        if (withLevelScreen) {
            manager = &engine.create("LevelManager").add<LevelManager>();
            manager->lineColors = lineMaterials();
        }
        SceneObject& canvas = engine.create("Canvas");
        canvas.add<Canvas>();
        parts = buildShopPanel(engine, canvas);
    }
    void frame() { engine.frame(1.0f / 60, InputFrame{}); }
    void open() {
        parts.panel->setActive(true);
        frame();
    }
    void close() { parts.panel->setActive(false); }
    void showBackgrounds() {
        engine.find("bgTab")->get<Button>()->click();
        frame();
    }
    ButtonHandler& skin(int i) { return *parts.skins->Buttons.at(static_cast<std::size_t>(i)); }
    BGButtonHandler& bg(int i) { return *parts.backgrounds->Buttons.at(static_cast<std::size_t>(i)); }
    void tap(const std::string& name) {
        SceneObject* o = engine.find(name);
        ASSERT_TRUE(o) << name << " is not shown";
        o->get<Button>()->click();
    }
    // The advert plays to the end and the network reports the reward.
    void reward() {
        max->IsRewardedLoaded = true;
        rewarded->RewardedCompleteEvent("Max");
    }
    int stored(const std::string& key) const { return prefs.getInt(key, -999); }
    std::string activeParticles() const {
        std::string out;
        for (SceneObject* p : parts.skins->particles) out += p->activeSelf() ? '1' : '0';
        return out;
    }
    // Per button: S selected mark, U unlocked look, A locked marker, '.' none of the three.
    template <class H>
    static std::string marks(const std::vector<H*>& buttons) {
        std::string out;
        for (H* b : buttons) {
            std::string m;
            if (b->SelectedText->activeSelf()) m += 'S';
            if (b->UnlockedParent->activeSelf()) m += 'U';
            if (b->AdIcon->activeSelf()) m += 'A';
            out += (m.empty() ? "." : m) + " ";
        }
        return out;
    }
    MemoryPrefs prefs;
    Engine engine;
    MaxAdsManager* max = nullptr;
    RewardedAdsController* rewarded = nullptr;
    LevelManager* manager = nullptr;
    ShopPanelParts parts;
};

TEST(Shops, FirstStartUnlocksAndMarksItemZeroWithoutWritingTheSelection) {
    Shop s;
    EXPECT_FALSE(s.parts.panel->activeSelf());
    EXPECT_EQ(s.parts.panel->name(), "shopPanel");
    s.open();
    EXPECT_EQ(s.stored("SkinUnlocked0"), 10);
    EXPECT_EQ(s.stored("firtime"), 1);
    EXPECT_FALSE(s.prefs.hasKey("SelectedSkin"));
    EXPECT_EQ(Shop::marks(s.parts.skins->Buttons).substr(0, 5), "SU A ");
    // The background shop initialises when its tab is first shown, whatever the other's marker.
    EXPECT_FALSE(s.prefs.hasKey("firtimebg"));
    s.showBackgrounds();
    EXPECT_EQ(s.stored("bgSkinUnlocked0"), 10);
    EXPECT_EQ(s.stored("firtimebg"), 1);
    EXPECT_FALSE(s.prefs.hasKey("bgSkin"));
    EXPECT_TRUE(s.bg(0).SelectedText->activeSelf());

    // A later start leaves the marker alone and unlocks nothing again.
    Shop again(true, {{"firtime", 1}});
    again.open();
    EXPECT_FALSE(again.prefs.hasKey("SkinUnlocked0"));
}

TEST(Shops, LockedSkinPreviewsInThePanelOnlyAndReopeningShowsTheSelectedOne) {
    Shop s(true, {{"SelectedSkin", 0}});
    s.open();
    s.tap("Buttons3");
    EXPECT_EQ(s.parts.skins->renders->material->name, "line3");
    EXPECT_EQ(s.activeParticles(), "0001000000");
    EXPECT_TRUE(s.engine.find("watchvideoBtn3"));
    EXPECT_EQ(s.stored("SelectedSkin"), 0);
    EXPECT_EQ(s.parts.skins->CurrentBtn, &s.skin(3));
    EXPECT_TRUE(s.engine.log().contains("Tapping"));
    EXPECT_TRUE(s.engine.log().contains("3adasdasd"));

    // Another locked skin: only its own watch-video button is shown.
    s.tap("Buttons5");
    EXPECT_FALSE(s.skin(3).watchvideoBtn->activeSelf());
    EXPECT_TRUE(s.skin(5).watchvideoBtn->activeSelf());

    s.close();
    s.open();
    EXPECT_EQ(s.parts.skins->renders->material->name, "line0");
    EXPECT_EQ(s.activeParticles(), "1000000000");
}

TEST(Shops, UnlockedSkinIsStoredAndMarkedOnItsButtonOnly) {
    Shop s(true, {{"SkinUnlocked5", 10}, {"SkinUnlocked7", 10}, {"firtime", 1}, {"SkinUnlocked0", 10}});
    s.open();
    s.tap("Buttons4");  // locked: shows its watch-video button
    ASSERT_TRUE(s.skin(4).watchvideoBtn->activeSelf());
    s.tap("Buttons5");
    EXPECT_EQ(s.stored("SelectedSkin"), 5);
    EXPECT_EQ(s.parts.skins->renders->material->name, "line5");
    for (SceneObject* v : s.parts.skins->watchvideoButtons) EXPECT_FALSE(v->activeSelf()) << v->name();
    // 0 and 7 are unlocked too, yet lose both marks until their next status check.
    EXPECT_EQ(Shop::marks(s.parts.skins->Buttons), ". A A A A SU A . A A ");
    s.close();
    s.open();
    EXPECT_EQ(Shop::marks(s.parts.skins->Buttons), "U A A A A SU A U A A ");
}

TEST(Shops, StatusIsUnlockedOnlyAtTenAndLevelGatesOpenFromTheirLevel) {
    struct Case {
        int value;
        bool unlocked;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{9, false}, Case{10, true}, Case{11, false}, Case{-10, false}}) {
        Shop s(true, {{"SkinUnlocked3", c.value}, {"bgSkinUnlocked3", c.value}});
        s.open();
        EXPECT_EQ(s.skin(3).SkinStatus(), c.unlocked) << c.value;
        EXPECT_EQ(s.bg(3).SkinStatus(), c.unlocked) << c.value;
        // Setting stores 10 whatever it is given.
        s.skin(3).setSkinStatus(false);
        EXPECT_EQ(s.stored("SkinUnlocked3"), 10);
    }

    // Item 3's gate is level 5: closed on stored level 4 (one-based level 5), open from stored 5.
    ASSERT_EQ(shopItemPlan(3).levelno, 5);
    struct Gate {
        int level;
        bool open;
    };
    for (Gate g : {Gate{4, false}, Gate{5, true}, Gate{12, true}}) {
        Shop s(true, {{"level", g.level}});
        s.open();
        EXPECT_EQ(s.stored("SkinUnlocked3") == 10, g.open) << g.level;
        EXPECT_EQ(s.engine.find("removeAd3") == nullptr, g.open) << g.level;
        // The pill names the top label's level at which the gate opens.
        if (!g.open) {
            EXPECT_EQ(s.engine.find("removeAd3")->getInChildren<Text>()->text, "Level 6");
        }
        EXPECT_EQ(s.skin(3).AdIcon->activeSelf(), !g.open);
        s.showBackgrounds();
        EXPECT_EQ(s.stored("bgSkinUnlocked3") == 10, g.open) << g.level;
        EXPECT_FALSE(s.prefs.hasKey("SelectedSkin"));
    }
}

TEST(Shops, WatchVideoUnlocksAndSelectsOnlyWhenTheRewardIsGranted) {
    Shop s;
    s.open();
    s.tap("Buttons4");
    s.tap("watchvideoBtn4");
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "Line_Unlocked_with_Video");
    // The facade only ever calls back with true; a false report changes nothing.
    s.rewarded->RewardActionResult(false);
    EXPECT_FALSE(s.prefs.hasKey("SkinUnlocked4"));
    s.reward();
    EXPECT_EQ(s.stored("SkinUnlocked4"), 10);
    EXPECT_EQ(s.stored("SelectedSkin"), 4);
    EXPECT_FALSE(s.skin(4).watchvideoBtn->activeSelf());
    EXPECT_FALSE(s.skin(4).AdIcon->activeSelf());
    EXPECT_TRUE(s.skin(4).SelectedText->activeSelf());

    s.showBackgrounds();
    s.tap("BGButtons6");
    s.tap("BGwatchvideoBtn6");
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "Bg_Unlocked_with_Video");
    s.reward();
    EXPECT_EQ(s.stored("bgSkinUnlocked6"), 10);
    EXPECT_EQ(s.stored("bgSkin"), 6);
}

TEST(Shops, ClaimPathsOfBothShopsWriteTheSameClaimKey) {
    Shop s;
    s.open();
    ASSERT_TRUE(shopItemPlan(2).claim);
    // The claim is the tapped item's labelled action, not the cell: a tap previews first.
    EXPECT_FALSE(s.skin(2).claimbtn->activeSelf());
    s.tap("Buttons2");
    EXPECT_TRUE(s.skin(2).claimbtn->activeSelf());
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "");
    s.tap("claimbtn2");
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "cLine_Unlocked_with_Video");
    s.rewarded->RewardActionResult(false);  // the claim path ignores the bool
    EXPECT_EQ(s.stored("SkinUnlocked2"), 10);
    EXPECT_EQ(s.stored("claimstt2"), 10);
    EXPECT_EQ(s.stored("SelectedSkin"), 2);
    EXPECT_FALSE(s.skin(2).claimbtn->activeSelf());

    s.prefs.deleteKey("claimstt2");
    s.showBackgrounds();
    s.tap("BGButtons2");
    s.tap("BGclaimbtn2");
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "Bg_Unlocked_with_Video");
    s.reward();
    EXPECT_EQ(s.stored("claimstt2"), 10);
    EXPECT_EQ(s.stored("bgSkinUnlocked2"), 10);
    EXPECT_EQ(s.stored("bgSkin"), 2);

    // A claimed item has no claim control at the next level scene.
    Shop later(true, {{"SkinUnlocked2", 10}});
    later.open();
    later.tap("Buttons2");
    EXPECT_FALSE(later.skin(2).claimbtn->activeSelf());
}

TEST(Shops, RewardArrivingAfterTheShopIsGoneDoesNothing) {
    Shop s;
    s.open();
    s.tap("Buttons4");
    s.tap("watchvideoBtn4");
    s.engine.destroy(*s.parts.panel);
    s.frame();
    s.reward();
    EXPECT_FALSE(s.prefs.hasKey("SkinUnlocked4"));
    EXPECT_FALSE(s.prefs.hasKey("SelectedSkin"));
}

TEST(Shops, BadStoredIndicesAreSkippedWithALogLineAndNeverRewritten) {
    Shop s(true, {{"SelectedSkin", 42}, {"bgSkin", -3}});
    s.parts.skins->SkinImages.resize(4);  // content with fewer icons than buttons
    s.open();
    EXPECT_TRUE(s.engine.log().contains("skinManager.start: no skin button 42"));
    EXPECT_TRUE(s.engine.log().contains("no line material for skin 42"));
    EXPECT_TRUE(s.engine.log().contains("no particle sample for skin 42"));
    EXPECT_TRUE(s.engine.log().contains("no icon for skin 7"));
    EXPECT_EQ(s.activeParticles(), "0000000000");
    s.showBackgrounds();
    EXPECT_TRUE(s.engine.log().contains("bgManager.start: no background button -3"));
    EXPECT_EQ(s.stored("SelectedSkin"), 42);
    EXPECT_EQ(s.stored("bgSkin"), -3);
    EXPECT_EQ(s.stored("firtime"), 1);
    EXPECT_EQ(s.stored("SkinUnlocked0"), 10);
}

TEST(Shops, RandomUnlockEndsWhenOnlyItemZeroIsLocked) {
    std::vector<std::pair<std::string, int>> store{{"firtime", 1}};
    for (int i = 1; i <= 9; ++i) store.push_back({"SkinUnlocked" + std::to_string(i), 10});
    Shop s(true, store);
    s.open();
    s.parts.skins->randomUnlocked();  // would draw for ever if skin 0 counted
    EXPECT_FALSE(s.prefs.hasKey("SkinUnlocked0"));
    EXPECT_FALSE(s.prefs.hasKey("SelectedSkin"));

    // With one of 1 to 9 locked, that one is unlocked and selected, the first and last included
    // (a draw that never reached one of them would go on for ever).
    for (int last : {1, 6, 9}) {
        SCOPED_TRACE(last);
        s.prefs.deleteKey("SkinUnlocked" + std::to_string(last));
        s.parts.skins->randomUnlocked();
        EXPECT_EQ(s.stored("SkinUnlocked" + std::to_string(last)), 10);
        EXPECT_EQ(s.stored("SelectedSkin"), last);
    }
}

TEST(Shops, WithoutALevelScreenATapStillSelectsAndLogsOnce) {
    Shop s(false, {{"SkinUnlocked5", 10}});
    s.open();
    s.engine.log().clear();
    s.tap("Buttons5");
    EXPECT_EQ(s.stored("SelectedSkin"), 5);
    int lines = 0;
    for (const std::string& l : s.engine.log().lines()) lines += l.find("no level screen") != std::string::npos;
    EXPECT_EQ(lines, 2);  // the preview line and the recolouring
}

TEST(Shops, BlackBackgroundIconReplacesItemZeroFromTheFirstFrame) {
    Shop s;
    firebasecall::Black_Bg1 = true;
    s.open();
    s.showBackgrounds();  // the buttons were enabled before the shop's first frame
    EXPECT_EQ(s.parts.backgrounds->SkinImages[0], "black");
    EXPECT_EQ(s.bg(0).Icon->sprite, "bg0");
    s.close();
    s.open();
    EXPECT_EQ(s.bg(0).Icon->sprite, "black");
    EXPECT_EQ(s.bg(1).Icon->sprite, "bg1");
}

}  // namespace
}  // namespace qs
