// The outcome flow: completion, failure flash, leaving the level, rewarded hint and skip,
// level choice and the how-to-play screen.
#include "ads/MaxAdsManager.h"
#include "flow/FlowFixture.h"
#include "flow/hint.h"
#include "flow/uimana.h"
#include "platform/engine.h"

namespace qs::test {
namespace {

TEST_F(Flow, WinIsTakenOnceAndStoredOnceEvenWhenTheStoreChangesMeanwhile) {
    load(3);
    m().levelcomplete();
    EXPECT_TRUE(m().LevelComplete->activeSelf());
    EXPECT_TRUE(m().perfectSp->object().activeSelf());
    EXPECT_FALSE(m().settingsBtn->interactable);
    EXPECT_EQ(haptics.pulses, 1);
    engine.prefs().setInt("level", 40);  // changed elsewhere before the timed store
    m().levelcomplete();                   // a second report in the same scene
    backend.runFor(3);
    EXPECT_EQ(stored(), 4);
    EXPECT_EQ(LevelManager::firstText, 2);
    EXPECT_EQ(haptics.pulses, 1);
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
