#pragma once
// The level scene's controller, reached through LevelManager::instance. At creation it sets the
// scene up: copies the figure for the stored level, applies the remote flags, the sound switch,
// the line skin and the background, numbers the level, marks hard levels, asks for the banner
// and reports the level start. Afterwards it runs the outcome flow: completion, failure, next
// level, restart, rewarded hint and skip, level choice and the screen's buttons.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/objects.h"
#include "platform/render.h"
#include "platform/template.h"
#include "platform/ui.h"

namespace qs {

class LevelFigure;
class hint;

// Why a stroke failed, as the failure panel tells the player.
enum class FailReason { None, Lifted, SecondFinger, DeadEnd };

class LevelManager : public Behaviour {
public:
    // The LevelManager of the current level scene; reads empty once that scene is gone.
    static Weak<LevelManager> instance;
    // Process-wide, across level scenes.
    static bool isLineunlock;             // a new line skin waits; set on every tenth level
    static int firstText;                 // alternates praise after a win without a fail
    static int secondText;                // alternates praise after a win with fails
    static float& Interstitial_TimeCount;  // seconds in level scenes since the last interstitial

    // The interface images whose raycast targets are off while a tube is drawn.
    static constexpr std::size_t kRaycastImages = 6;

    // Scene content, in declaration order. Everything but currentlevelscript, _selectedLevel,
    // newhint, count and once is set by the level scene before set-up runs.
    std::vector<std::shared_ptr<const SceneTemplate>> Levels;  // one figure per level
    SceneObject* _selectedLevel = nullptr;  // the copy made at set-up
    SceneObject* LevelComplete = nullptr;
    SceneObject* mainMenu = nullptr;
    SceneObject* LevelFail = nullptr;
    SceneObject* fadeIn = nullptr;
    SceneObject* fadeOut = nullptr;
    LevelFigure* currentlevelscript = nullptr;  // the copy's figure root
    Text* LevelNo = nullptr;
    std::vector<Image*> uis;  // at least six; their raycast targets are off while a tube is drawn
    SceneObject* hintBlink = nullptr;
    int count = 0;  // failed strokes in this scene
    SceneObject* projectoor = nullptr;  // the pencil that follows the stroke
    MeshRenderer* tutorialMesh = nullptr;
    Image* howto = nullptr;
    Image* des = nullptr;
    Image* mentavobar = nullptr;
    Image* bgImage = nullptr;
    std::vector<std::string> imgsforBG;  // background sprites, by background index
    std::string blackImage;
    std::string mentavowhite;
    std::string mentavoblack;
    std::vector<Material> lineColors;         // line materials, by line-skin index
    std::vector<SceneObject*> DrawParticles;  // drawing particles, by line-skin index
    SceneObject* shopbutton = nullptr;
    std::string darkHowtoforbg, darkdesforbg;
    std::string whiteHowtoforbg, whitedesforbg;
    SceneObject* sign = nullptr;
    SceneObject* plus = nullptr;
    SceneObject* snow = nullptr;
    std::vector<AudioSource*> girlySound;
    AudioSource* completeSound = nullptr;
    Image* perfectSp = nullptr;
    Image* GoodSp = nullptr;
    Image* Amazing = nullptr;
    Image* Superb = nullptr;
    Image* Excellent = nullptr;
    Button* settingsBtn = nullptr;
    Button* tutorialBtn = nullptr;
    Slider* levelBar = nullptr;  // drawing progress of the figure
    Slider* bossBar = nullptr;   // progress towards the next tenth level
    Image* mentavoBar = nullptr;
    std::string mentavoimg;
    SceneObject* handler = nullptr;
    SceneObject* completeParticle = nullptr;
    SceneObject* nextButton = nullptr;
    AudioSource* particleSound = nullptr;  // the drawing sound
    SceneObject* hardlevelpanel = nullptr;
    SceneObject* hardleveltext = nullptr;
    SceneObject* hardlevelimage = nullptr;
    SceneObject* easy = nullptr;
    SceneObject* tutorialLevel = nullptr;  // shown instead of the figure for stored level 0
    SceneObject* hint = nullptr;
    SceneObject* skiplevel = nullptr;
    SceneObject* hintnoadsss = nullptr;
    qs::hint* newhint = nullptr;  // the copy's hint player
    Animator* bossAnim = nullptr;
    SceneObject* tutorialPop = nullptr;
    SceneObject* hintwithAd = nullptr;
    SceneObject* hintwithoutAd = nullptr;
    bool once = false;  // reload guard

    // Scene content beyond the fields above: texts drawn over the background, which take the
    // artwork set's text colour, and the failure sound.
    std::vector<Text*> themedTexts;
    Color lightText{1, 1, 1, 1};
    Color darkText{0.13f, 0.14f, 0.22f, 1};
    AudioSource* failSound = nullptr;
    // The failure panel's line saying why, and the mark put on a dead end's junction for the
    // failure flash.
    Text* failReason = nullptr;
    SceneObject* deadEndMark = nullptr;
    // A short note over the board, shown when a hint's or skip's advert closes before it paid.
    SceneObject* rewardNote = nullptr;
    void showRewardNote();
    void hideRewardNote();
    // The completion card's three stars, left to right, and their earned and missed pictures.
    std::vector<Image*> stars;
    std::string starEarned = "star";
    std::string starMissed = "star_outline";

    // Stars for a win after `failures` failed strokes, with or without a hint shown: three for a
    // clean win, two after one or two failures or a hint, one otherwise.
    static int starsFor(int failures, bool hinted);
    // The stars of this scene's win (0 before it), and the best stored for a zero-based level.
    int starsWon() const { return starsWon_; }
    static int bestStars(Engine& engine, int level);
    bool hintShown() const { return hintShown_; }

    // Zero-based number of the current level, kept in the preference store.
    int LevelNum() const;
    void setLevelNum(int value);
    // Keeps the highest level reached (for the level-selection screen).
    void noteReached(int level);
    // Cadence of the hard-level marker, kept in the preference store.
    static int levelCheck(Engine& engine);
    static void setLevelCheck(Engine& engine, int value);
    // ((a % n) + n) % n: the remainder in 0 .. n-1, also for negative a (n >= 1).
    static int Mod(int a, int n);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // --- outcome flow ---
    void levelcomplete();  // the whole figure is drawn
    void updateHardbar();  // 1.5 s after the win: fills the bar
    void showComplete();   // 1 s later: the next button
    // The board says why the stroke it is about to fail failed (and, for a dead end, at which
    // junction); the next levelFailed shows it.
    void noteFailure(FailReason reason, Vec3 junction = {});
    static const char* failReasonWords(FailReason reason);
    void levelFailed();    // a stroke failed
    void delay1();         // 0.5 s after a failure: the failure panel hides
    void NextLevel();
    void completeDelay();
    void RestartLevel();
    void skipLevel();
    void HintBtn();
    void HintBtnNoAd();
    void levelSelection(int Number);
    void delay();  // 3 s after levelSelection
    void shopBtnLevel();
    void TutorialBtn();
    void TutorialBtnBack();
    void soundOn();
    void soundOff();
    void PPbtn();
    void UpdateProgression(int currentLevel);
    static float CalculateFillAmount(int level);

    // --- theme: apply the stored line skin / background to the running screen ---
    void changelineColor();
    void changeBG();
    // Shows background `bg` on the level, stored or only previewed, with the artwork and text
    // colour that go with it.
    void showBackground(int bg);

    // The index into Levels chosen at set-up, -1 before.
    int selectedIndex() const { return selectedIndex_; }
    // True from a level choice until its reload starts.
    bool selectionPending() const { return selectionPending_; }

private:
    void setUp();
    int lineSkin();
    int background();
    void applyLineSkin(bool colourHint);
    void applyDrawParticle(int skin, bool othersOff);
    void applyArtwork(int bg);
    void advanceFrom(int played);
    void storeWin();
    void startFill(float target);
    double pacingThreshold() const;

    void awardStars();
    void storeStars(int level);

    int selectedIndex_ = -1;
    int starsWon_ = 0;
    FailReason noted_ = FailReason::None;
    Vec3 notedJunction_{};
    bool hintShown_ = false;  // a hint played in this scene
    bool completed_ = false;      // levelcomplete ran in this scene
    int shownLevel_ = 0;          // the stored level at set-up: the one this scene shows and plays
    bool reloadPending_ = false;  // one reload per scene
    bool selectionPending_ = false;  // a chosen level waits for its reload
    int fillRoutine_ = 0;
    bool badSkinLogged_ = false;
    bool badBackgroundLogged_ = false;
};

}  // namespace qs
