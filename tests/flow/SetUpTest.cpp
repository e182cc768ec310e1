// Level set-up: the figure for the stored level, the tutorial level, the label, the tenth-level
// counter and the hard-level marker, and stored values outside what the scene holds.
#include <climits>

#include "flow/FlowFixture.h"

namespace qs::test {
namespace {

TEST_F(Flow, StoredLevelPicksItsFileAndTheListRepeats) {
    struct Case {
        int stored;
        const char* file;
        const char* label;
    };
    // Four figures after the tutorial: stored 1 .. 4 show their own files, and the list repeats.
    const Case cases[] = {{1, "level01", "Level 2"},  {4, "level04", "Level 5"},       {5, "level01", "Level 6"},
                          {8, "level04", "Level 9"},  {-1, "level03", "Level 0"},
                          {INT_MAX, "level03", "Level 2147483647"}};
    for (const Case& c : cases) {
        load(c.stored);
        ASSERT_NE(scene.shownData(), nullptr) << c.stored;
        EXPECT_EQ(scene.shownData()->title, c.file) << c.stored;
        EXPECT_EQ(m().LevelNo->text, c.label) << c.stored;
        EXPECT_FALSE(scene.tutorialShown()) << c.stored;
        EXPECT_TRUE(active("mainMenu")) << c.stored;
        // One live figure: the copy.
        EXPECT_EQ(engine.findBehaviours<selectNearestJoint>().size(), 1u) << c.stored;
    }
}

TEST_F(Flow, FreshInstallPlaysTheTutorialLevel) {
    load(0);
    EXPECT_TRUE(scene.tutorialShown());
    EXPECT_EQ(scene.shownData()->title, "level00");
    EXPECT_FALSE(active("mainMenu"));
    EXPECT_FALSE(m()._selectedLevel->activeSelf());
    EXPECT_EQ(m().LevelNo->text, "Level 1");
    EXPECT_EQ(engine.findBehaviours<selectNearestJoint>().size(), 1u);  // the tutorial's only
    // Levels holds the four figures and not the tutorial.
    ASSERT_EQ(m().Levels.size(), 4u);
    for (auto& t : m().Levels) EXPECT_NE(t->name(), "level00.json");
}

TEST_F(Flow, TenthLevelCounterIsWrittenFromTheLevelSoRepeatsAndDriftDoNotMoveTheMarker) {
    load(8);  // one-based 9 with the default cadence 9
    EXPECT_TRUE(active("hardlevelimage"));
    EXPECT_FALSE(active("easy"));
    EXPECT_TRUE(m().bossAnim->enabled());
    EXPECT_FALSE(active("hardleveltext"));

    load(9);  // the tenth level: its own mark, and the marker has moved on, so "easy" stays
    EXPECT_TRUE(active("hardleveltext"));
    EXPECT_FALSE(active("hardlevelimage"));
    EXPECT_TRUE(active("easy"));
    EXPECT_EQ(LevelManager::levelCheck(engine), 19);
    load(9);  // set up again, after a restart
    EXPECT_EQ(LevelManager::levelCheck(engine), 19);
    load(18);
    EXPECT_TRUE(active("hardlevelimage"));
    // A damaged negative level is no tenth level: it leaves the cadence usable.
    load(-11);
    EXPECT_FALSE(active("hardleveltext"));
    EXPECT_EQ(LevelManager::levelCheck(engine), 19);
    load(18);
    EXPECT_TRUE(active("hardlevelimage"));

    engine.prefs().setInt("levelCheck", 49);  // drifted by repeated set-ups
    load(19);
    EXPECT_EQ(LevelManager::levelCheck(engine), 29);
    EXPECT_TRUE(LevelManager::isLineunlock);
    EXPECT_TRUE(active("sign"));
    EXPECT_FALSE(active("plus"));
}

TEST_F(Flow, UnusableCadenceMarksNothingAndDoesNotDivideByZero) {
    engine.prefs().setInt("levelCheck", 0);
    load(3);
    EXPECT_FALSE(active("hardlevelimage"));
    EXPECT_TRUE(engine.log().contains("hard-level cadence 0 is not usable"));
}

TEST_F(Flow, LastIntLevelStaysOnItselfInTheStoreTheLabelTheEventsAndTheBar) {
    load(INT_MAX);
    EXPECT_EQ(m().LevelNo->text, "Level 2147483647");
    m().levelcomplete();
    backend.runFor(2.6);
    EXPECT_EQ(stored(), INT_MAX);
    // The stored 2147483647 is the seventh of its block of ten.
    EXPECT_NEAR(m().bossBar->value(), 0.73f, 1e-5);
    m().levelSelection(INT_MAX);
    EXPECT_EQ(m().LevelNo->text, "Level 2147483647");
}

TEST_F(Flow, DamagedSkinAndBackgroundIndicesFallBackToZeroForThisSceneOnly) {
    engine.prefs().setInt("SelectedSkin", 99);
    engine.prefs().setInt("bgSkin", -3);
    load(2);
    for (Tube* t : scene.figure().tubes) EXPECT_EQ(t->object().get<MeshRenderer>()->material->name, "line0");
    EXPECT_EQ(m().bgImage->sprite, "bg0");
    EXPECT_TRUE(m().DrawParticles[0]->activeSelf());
    EXPECT_TRUE(engine.log().contains("no line skin 99; using skin 0"));
    EXPECT_TRUE(engine.log().contains("no background -3; using background 0"));
    m().changelineColor();
    m().changeBG();
    int logged = 0;
    for (const std::string& l : engine.log().lines()) logged += l.find("no line skin 99") != std::string::npos;
    EXPECT_EQ(logged, 1);
    // The stored choice is the player's; it is never rewritten.
    EXPECT_EQ(engine.prefs().getInt("SelectedSkin", 0), 99);
    EXPECT_EQ(engine.prefs().getInt("bgSkin", 0), -3);
}

TEST_F(Flow, SetUpAppliesTheRemoteFlagsOfTheMoment) {
    firebasecall::fadeTransistion = false;
    firebasecall::mentavoBar = false;
    firebasecall::shop_Btn1 = false;
    firebasecall::girlSounds = false;
    load(2);
    EXPECT_FALSE(m().fadeOut->activeSelf());
    EXPECT_FALSE(m().levelBar->object().activeSelf());
    EXPECT_FALSE(m().shopbutton->activeSelf());
    EXPECT_TRUE(m().girlySound[0]->mute);
    EXPECT_FALSE(m().completeSound->mute);
    firebasecall::fadeTransistion = true;
    firebasecall::girlSounds = true;
    load(2);
    EXPECT_TRUE(m().fadeOut->activeSelf());
    EXPECT_FALSE(m().girlySound[0]->mute);
    EXPECT_TRUE(m().completeSound->mute);
}

TEST_F(Flow, SoundSwitchSetsTheVolumeAtEverySetUp) {
    engine.audio().volume = 1;
    engine.prefs().setInt("isSoundon", 0);
    load(2);
    EXPECT_EQ(engine.audio().volume, 0);
    engine.prefs().setInt("isSoundon", 7);
    load(2);
    EXPECT_EQ(engine.audio().volume, 1);
}

TEST_F(Flow, InterstitialTimerStopsAtTheLargerThresholdOnEveryLevel) {
    struct Case {
        double early, late;
        int stored;
    };
    const Case cases[] = {{2, 3, 5}, {2, 3, 20}, {3, 2, 5}, {3, 2, 20}};
    for (const Case& c : cases) {
        firebasecall::inter_Frequency_Count = c.early;
        firebasecall::inter_Ad_After_20_Levels = c.late;
        LevelManager::Interstitial_TimeCount = 0;
        load(c.stored);
        backend.runFor(5);
        EXPECT_NEAR(LevelManager::Interstitial_TimeCount, 3, 1.0 / 60 + 1e-4) << c.early << " " << c.late << " " << c.stored;
    }
}

}  // namespace
}  // namespace qs::test
