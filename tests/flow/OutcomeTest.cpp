// The outcome flow: completion, failure flash, leaving the level, rewarded hint and skip,
// level choice and the how-to-play screen.
#include "ads/MaxAdsManager.h"
#include "flow/FlowFixture.h"
#include "flow/SaveNotice.h"
#include "flow/hint.h"
#include "flow/uimana.h"
#include "platform/objects.h"
#include "runtime/prefs/MemoryPrefs.h"

namespace qs::test {
namespace {

TEST_F(Flow, WinIsTakenOnceAndStoredOnceEvenWhenTheStoreChangesMeanwhile) {
    load(3);
    m().levelcomplete();
    EXPECT_TRUE(m().LevelComplete->activeSelf());
    EXPECT_TRUE(m().perfectSp->object().activeSelf());
    EXPECT_FALSE(m().settingsBtn->interactable);
    EXPECT_EQ(haptics.pulses, 1);
    engine.prefs().setInt("level", 40);  // another copy got further before the timed store
    m().levelcomplete();                   // a second report in the same scene
    backend.runFor(3);
    EXPECT_EQ(stored(), 40);  // a win never lowers the level, nor counts twice
    EXPECT_EQ(LevelManager::firstText, 2);
    EXPECT_EQ(haptics.pulses, 1);
}

// Counts the writes that reach the store.
struct CountingPrefs : MemoryPrefs {
    int writes = 0;
    void setInt(const std::string& key, int value) override {
        ++writes;
        MemoryPrefs::setInt(key, value);
    }
};

// A reload right after the figure completes keeps the win; the card keeps its timing and a
// later step writes nothing again.
TEST_F(Flow, WinIsStoredTheMomentTheFigureCompletesAndOnlyOnce) {
    CountingPrefs prefs;
    engine.setPrefs(&prefs);
    load(3);
    m().count = 1;
    const int before = prefs.writes;
    m().levelcomplete();
    EXPECT_EQ(stored(), 4);
    EXPECT_EQ(prefs.getInt("highestLevel", 0), 4);
    EXPECT_EQ(prefs.getInt("levelStars3", 0), 2);
    EXPECT_EQ(prefs.writes - before, 3);
    EXPECT_FALSE(active("bossBar"));
    backend.runFor(1.4);
    EXPECT_FALSE(active("bossBar"));
    EXPECT_FALSE(m().nextButton->activeSelf());
    backend.runFor(1.2);
    EXPECT_TRUE(active("bossBar"));
    EXPECT_TRUE(m().nextButton->activeSelf());
    engine.applicationPause(true);
    EXPECT_EQ(prefs.writes - before, 3);
    engine.setPrefs(nullptr);
}

// Another copy of the game on the same store (a second tab) won levels 3 and 4 while this one
// still shows level 3; its store changes reach this copy's live store. Winning or skipping the
// level shown records that level and moves nothing past what either copy reached.
TEST_F(Flow, ACopyThatFellBehindRecordsTheLevelItShows) {
    struct Case {
        bool skip;
        int failures;
        int otherStars;  // the other copy's best on the shown level
        int stars;       // stored for it after this copy's turn
    };
    const Case cases[] = {{false, 1, 3, 3}, {false, 0, 2, 3}, {true, 0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skip " << c.skip << ", " << c.failures << " failures");
        engine.prefs().setInt("levelStars2", 0);
        load(2);
        ASSERT_EQ(m().LevelNo->text, "Level 3");
        engine.prefs().setInt("level", 4);
        engine.prefs().setInt("highestLevel", 4);
        engine.prefs().setInt("levelStars2", c.otherStars);
        engine.prefs().setInt("levelStars3", 3);
        m().count = c.failures;
        if (c.skip) {
            m().skipLevel();
            reward();
        } else {
            m().levelcomplete();
            m().NextLevel();
        }
        EXPECT_EQ(stored(), 4);
        EXPECT_EQ(engine.prefs().getInt("highestLevel", 0), 4);
        EXPECT_EQ(engine.prefs().getInt("levelStars2", 0), c.stars);
        EXPECT_EQ(engine.prefs().getInt("levelStars3", 0), 3);
        EXPECT_FALSE(engine.prefs().hasKey("levelStars4"));
        backend.runFor(1.6);
        ASSERT_TRUE(LevelManager::instance.get());
        EXPECT_EQ(m().LevelNo->text, "Level 5");
    }
}

TEST_F(Flow, GoingToTheBackgroundBeforeTheTimedStoreKeepsTheWinOnce) {
    load(3);
    m().levelcomplete();
    backend.runFor(0.5);
    engine.applicationPause(true);
    EXPECT_EQ(stored(), 4);
    engine.applicationPause(false);
    backend.runFor(1.5);
    EXPECT_EQ(stored(), 4);
    // Without a win, going away stores nothing.
    load(6);
    engine.applicationPause(true);
    EXPECT_EQ(stored(), 6);
}

TEST_F(Flow, PraiseAlternatesByWhetherTheLevelSawAFailure) {
    const char* expected[] = {"perfectSp", "Excellent", "Amazing", "Superb"};
    for (int i = 0; i < 4; ++i) {
        load(3);
        m().count = i < 2 ? 0 : 2;
        m().levelcomplete();
        for (const char* name : {"perfectSp", "Excellent", "Amazing", "Superb"})
            EXPECT_EQ(active(name), std::string(name) == expected[i]) << i << " " << name;
    }
}

// Stars follow the stroke just played; the store keeps each level's best under its own key.
TEST_F(Flow, StarsFollowFailuresAndHintsAndTheStoreKeepsTheBest) {
    struct Case {
        int failures;
        bool hint;
        int stars;
        int best;  // stored for level 3 after this win
    };
    const Case cases[] = {{1, false, 2, 2}, {0, false, 3, 3}, {3, false, 1, 3}, {0, true, 2, 3}, {2, true, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failures << " failures, hint " << c.hint);
        load(3);
        m().count = c.failures;
        if (c.hint) m().HintBtnNoAd();
        m().levelcomplete();
        backend.runFor(1.6f);  // the best is stored with the win
        EXPECT_EQ(m().starsWon(), c.stars);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m().stars[static_cast<std::size_t>(i)]->sprite, i < c.stars ? "star" : "star_outline") << i;
        EXPECT_EQ(engine.prefs().getInt("levelStars3", 0), c.best);
    }
    EXPECT_EQ(engine.prefs().getInt("levelStars4", 0), 0);
    EXPECT_EQ(LevelManager::starsFor(4, true), 1);
}

TEST_F(Flow, InterstitialPacingByLevel) {
    struct Case {
        int stored;
        float timer;
        double firstAd;
        bool shown;
    };
    // Early rule up to the 20th level (stored 19), the later threshold alone from the 21st.
    const Case cases[] = {{19, 16, 0, true}, {19, 14, 0, false}, {5, 16, 7, false}, {5, 16, 6, true},
                          {20, 12, 99, true}, {20, 9, 0, false}};
    SceneObject& ads = engine.create("MaxAdsManager");
    engine.makePersistent(ads);
    ads.add<MaxAdsManager>();
    for (const Case& c : cases) {
        firebasecall::inter_Frequency_Count = 15;
        firebasecall::inter_Ad_After_20_Levels = 10;
        firebasecall::inter_FirstAd = c.firstAd;
        load(c.stored);
        MaxAdsManager::ad_placement_name_inter.clear();
        LevelManager::Interstitial_TimeCount = c.timer;
        m().levelcomplete();
        EXPECT_EQ(MaxAdsManager::ad_placement_name_inter == "Level_Complete", c.shown) << c.stored << " " << c.timer;
    }
}

TEST_F(Flow, GoingBackBelowTheTwentyFirstLevelKeepsTheTimeCounted) {
    SceneObject& ads = engine.create("MaxAdsManager");
    engine.makePersistent(ads);
    ads.add<MaxAdsManager>();
    // The registered defaults: 15 s on levels 1 to 20, 10 s from the 21st.
    load(20);
    backend.runFor(12);
    load(16);
    backend.runFor(3.8);
    m().levelcomplete();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_inter, "Level_Complete");
}

// A player who thinks without touching the screen is playing: a level left untouched for 70 s,
// which a sleeping shell passes as one frame with idle time, counts them towards the interstitial.
TEST_F(Flow, UntouchedTimeOnTheLevelCountsTowardsTheInterstitial) {
    SceneObject& ads = engine.create("MaxAdsManager");
    engine.makePersistent(ads);
    ads.add<MaxAdsManager>();
    firebasecall::inter_Frequency_Count = 60;
    firebasecall::inter_FirstAd = 5;
    load(6);
    backend.runFor(0.5);
    engine.passIdleTime(69.5);
    backend.step();
    EXPECT_LT(engine.time().time, 1.0);
    EXPECT_GE(LevelManager::Interstitial_TimeCount, 60.0f);
    m().levelcomplete();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_inter, "Level_Complete");
}

TEST_F(Flow, FailureFlashesForHalfASecond) {
    load(3);
    m().levelFailed();
    EXPECT_TRUE(m().LevelFail->activeSelf());
    EXPECT_EQ(m().failSound->playCount(), 1);
    backend.run(29);  // 0.483 s
    EXPECT_TRUE(m().LevelFail->activeSelf());
    backend.run(1);  // 0.5 s
    EXPECT_FALSE(m().LevelFail->activeSelf());
    EXPECT_EQ(m().count, 1);
}

TEST_F(Flow, NextPressedTwiceReloadsOnceWithAndWithoutFades) {
    for (bool fades : {true, false}) {
        firebasecall::fadeTransistion = fades;
        load(3);
        const int before = loads;
        m().NextLevel();
        m().NextLevel();
        EXPECT_EQ(m().fadeIn->activeSelf(), fades);
        backend.runFor(fades ? 1.49 : 0.49);
        EXPECT_EQ(loads, before) << fades;
        backend.runFor(0.05);
        EXPECT_EQ(loads, before + 1) << fades;
        backend.runFor(2);
        EXPECT_EQ(loads, before + 1) << fades;
    }
}

TEST_F(Flow, ASecondPressWithoutFadesNeitherReloadsAgainNorPutsTheReloadOff) {
    firebasecall::fadeTransistion = false;
    // Frames from the first press to the reload, for one press and for a second press a frame
    // later, whose own wait would end a frame after the first one's.
    int framesTo[2] = {};
    for (int presses : {1, 2}) {
        load(3);
        const int before = loads;
        m().NextLevel();
        backend.step();
        if (presses == 2) m().NextLevel();
        int frames = 1;
        while (loads == before && frames < 120) {
            backend.step();
            ++frames;
        }
        framesTo[presses - 1] = frames;
        backend.runFor(1);
        EXPECT_EQ(loads, before + 1) << presses;
    }
    EXPECT_EQ(framesTo[1], framesTo[0]);
}

TEST_F(Flow, PendingReloadIsDroppedWhenItsSceneIsGone) {
    firebasecall::fadeTransistion = false;
    load(3);
    m().NextLevel();
    // The restart button reloads at once; the old scene's wait must not reload a second time.
    engine.find("restartBtn")->get<uimana>()->restart();
    backend.step();
    const int after = loads;
    backend.runFor(1);
    EXPECT_EQ(loads, after);
}

TEST_F(Flow, SkipRewardAdvancesOnceAndAGoneSceneIgnoresIt) {
    load(4);
    m().skipLevel();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "Skip_Level41");
    reward();
    reward();  // a second reward in the same scene
    EXPECT_EQ(stored(), 5);
    backend.runFor(0.6);
    ASSERT_EQ(LevelManager::instance->LevelNo->text, "Level 6");
    reward();  // the old scene's callback, after it was unloaded
    EXPECT_EQ(stored(), 5);
}

TEST_F(Flow, HintRewardShowsTheHintAndTheFreeFace) {
    load(4);
    m().HintBtn();
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "Hint_Level_No 41");
    EXPECT_FALSE(m().currentlevelscript->hints->activeSelf());
    reward();
    EXPECT_TRUE(m().currentlevelscript->hints->activeSelf());
    EXPECT_FALSE(m().hintwithAd->activeSelf());
    EXPECT_TRUE(m().hintwithoutAd->activeSelf());
}

TEST_F(Flow, LevelChoiceStoresAndReloadsAfterThreeAndAHalfSeconds) {
    load(4);
    const int before = loads;
    m().levelSelection(0);
    EXPECT_EQ(stored(), 0);
    backend.runFor(3.45);
    EXPECT_EQ(loads, before);
    backend.runFor(0.1);
    EXPECT_EQ(loads, before + 1);
    EXPECT_TRUE(scene.tutorialShown());
}

TEST_F(Flow, HowToPlayBackOnTheTutorialLevelKeepsTheCopyHidden) {
    load(0);
    m().TutorialBtn();
    m().TutorialBtnBack();
    EXPECT_FALSE(m()._selectedLevel->activeSelf());
    EXPECT_EQ(engine.findBehaviours<selectNearestJoint>().size(), 1u);
    load(2);
    m().TutorialBtn();
    EXPECT_FALSE(m()._selectedLevel->activeSelf());
    engine.prefs().setInt("bgSkin", 5);
    m().TutorialBtnBack();
    EXPECT_TRUE(m()._selectedLevel->activeSelf());
    EXPECT_EQ(m().bgImage->sprite, "bg5");
}

TEST_F(Flow, BarFillsToTheNextTenthLevelOverOneSecond) {
    struct Case {
        int stored;
        float target;
        bool bossShown;
    };
    const Case cases[] = {{12, 0.37f, true}, {9, 0.1f, false}, {0, 0.19f, true}};
    for (const Case& c : cases) {
        load(c.stored);
        m().levelcomplete();
        backend.runFor(1.5);
        EXPECT_EQ(active("bossBar"), c.bossShown) << c.stored;
        EXPECT_FALSE(m().levelBar->object().activeSelf());
        backend.runFor(0.5);
        EXPECT_GT(m().bossBar->value(), 0.0f);
        EXPECT_LT(m().bossBar->value(), c.target);
        EXPECT_FALSE(m().nextButton->activeSelf());
        backend.runFor(0.55);
        EXPECT_FLOAT_EQ(m().bossBar->value(), c.target) << c.stored;
        EXPECT_TRUE(m().nextButton->activeSelf());
    }
}

}  // namespace
}  // namespace qs::test

namespace qs::test {
namespace {

// Storage that takes a set number of writes and refuses every one after, as a full quota does.
struct FillingPrefs : MemoryPrefs {
    int room = 1 << 30;
    std::map<std::string, int> kept;
    void setInt(const std::string& key, int value) override {
        MemoryPrefs::setInt(key, value);
        if (room > 0) {
            --room;
            kept[key] = value;
        } else {
            refused = true;
        }
    }
    bool keepsChanges() const override { return !refused; }
    bool refused = false;
};

// The win that fills the storage: what was kept stays consistent (the level stored is never
// above the highest stored), and the player is told once per run, over the board.
TEST_F(Flow, FullStorageKeepsRelatedKeysConsistentAndIsToldOnce) {
    FillingPrefs prefs;
    engine.setPrefs(&prefs);
    load(3);
    EXPECT_FALSE(active("saveNotice"));
    prefs.room = 1;  // room for one of the win's two writes
    m().levelcomplete();
    backend.runFor(3);
    EXPECT_EQ(prefs.kept["highestLevel"], 4);
    EXPECT_EQ(prefs.kept["level"], 3);
    EXPECT_TRUE(active("saveNotice"));
    SceneObject* status = engine.find("saveNotice", true)->find("status");
    const Text* note = status ? status->get<Text>() : nullptr;
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "Progress cannot be saved on this device.");
    backend.runFor(SaveNotice::kSeconds);
    EXPECT_FALSE(active("saveNotice"));
    load(5);  // still refused after a reload: not told again
    backend.runFor(1);
    EXPECT_FALSE(active("saveNotice"));
    engine.setPrefs(nullptr);
}

}  // namespace
}  // namespace qs::test
