#include "flow/LevelManager.h"

#include <algorithm>
#include <climits>

#include "ads/InterstitialClock.h"
#include "ads/MaxAdsManager.h"
#include "ads/RewardedAdsController.h"
#include "flow/GlobalConstant.h"
#include "flow/LevelFigure.h"
#include "flow/PrefKeys.h"
#include "flow/hint.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "platform/statics.h"
#include "services/AnalyticsManager.h"
#include "services/firebasecall.h"

namespace qs {

Weak<LevelManager> LevelManager::instance;
bool LevelManager::isLineunlock;
int LevelManager::firstText;
int LevelManager::secondText;
float& LevelManager::Interstitial_TimeCount = InterstitialClock::seconds;

namespace {
void initialValues() {
    LevelManager::instance.reset();
    LevelManager::isLineunlock = false;
    LevelManager::firstText = 1;
    LevelManager::secondText = 1;
    LevelManager::Interstitial_TimeCount = 0;
}
[[maybe_unused]] const bool registered = (initialValues(), registerStaticReset(initialValues), true);

constexpr float kStoreDelay = 1.5f;  // win to stored level
constexpr float kNextDelay = 1.0f;   // stored level to next button
constexpr float kFailFlash = 0.5f;
constexpr float kRewardNoteSeconds = 2.5f;
constexpr float kFadeDelay = 1.0f;
constexpr double kReloadWait = 0.5;
constexpr float kSelectionDelay = 3.0f;
constexpr float kFillSeconds = 1.0f;
constexpr int kSnowBackground = 7;

// Level numbers are worked out in 64 bits and stored clamped, so the last int level stays on
// itself instead of wrapping to a negative level.
int clampToInt(std::int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// The one-based level shown and reported; the last int level is shown as itself, as the events
// report it.
int oneBased(std::int64_t n) { return clampToInt(n + 1); }

void activate(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
void activate(Behaviour* b, bool on) {
    if (b) b->object().setActive(on);
}

bool darkSet(int bg) { return bg == 0 || bg == 1 || bg == 2 || bg == 7; }
bool lightSet(int bg) { return bg == 3 || bg == 4 || bg == 5 || bg == 6 || bg == 8; }

void progression(Engine& e, AnalyticsManager::eventType type, std::int64_t oneBased) {
    if (AnalyticsManager* a = AnalyticsManager::instance.get())
        a->ProgressionEvent(type, GlobalConstant::QuillstrokeMode, clampToInt(oneBased));
    else
        e.log("LevelManager: no analytics hub; progression event dropped");
}
}  // namespace

int LevelManager::Mod(int a, int n) {
    if (n <= 0) return 0;
    return ((a % n) + n) % n;
}

int LevelManager::LevelNum() const { return engine().prefs().getInt(PrefKeys::Level, PrefKeys::LevelDefault); }
void LevelManager::setLevelNum(int value) { engine().prefs().setInt(PrefKeys::Level, value); }

void LevelManager::noteReached(int level) {
    Prefs& p = engine().prefs();
    if (level > p.getInt(PrefKeys::HighestLevel, PrefKeys::LevelDefault)) p.setInt(PrefKeys::HighestLevel, level);
}

int LevelManager::levelCheck(Engine& engine) {
    return engine.prefs().getInt(PrefKeys::LevelCheck, PrefKeys::LevelCheckDefault);
}
void LevelManager::setLevelCheck(Engine& engine, int value) { engine.prefs().setInt(PrefKeys::LevelCheck, value); }

// ------------------------------------------------------------------ set-up

void LevelManager::awake() { setUp(); }

void LevelManager::setUp() {
    Engine& e = engine();
    instance = weak<LevelManager>();
    const std::int64_t n = LevelNum();
    shownLevel_ = static_cast<int>(n);
    noteReached(shownLevel_);

    // The figure: the list repeats past its end.
    if (Levels.empty()) {
        e.log("LevelManager: no level figures");
    } else {
        selectedIndex_ = Mod(static_cast<int>(n), static_cast<int>(Levels.size()));
        if (const SceneTemplate* t = Levels[static_cast<std::size_t>(selectedIndex_)].get())
            _selectedLevel = t->instantiate(e);
        if (_selectedLevel) {
            _selectedLevel->setActive(true);
            currentlevelscript = _selectedLevel->get<LevelFigure>();
            if (currentlevelscript && currentlevelscript->hints)
                newhint = currentlevelscript->hints->getInChildren<qs::hint>(true);
        }
    }

    // Remote flags, as they are right now.
    activate(fadeOut, firebasecall::fadeTransistion);
    activate(levelBar, firebasecall::mentavoBar);
    activate(shopbutton, firebasecall::shop_Btn1);
    if (firebasecall::Black_Bg1 && !imgsforBG.empty() && !blackImage.empty()) imgsforBG[0] = blackImage;

    // A fresh install plays the tutorial level instead of the figure.
    if (n == 0 && tutorialLevel) {
        activate(tutorialLevel, true);
        activate(mainMenu, false);
        activate(_selectedLevel, false);
    }

    if (LevelNo) LevelNo->text = "Level " + std::to_string(oneBased(n));
    e.log("level Check " + std::to_string(levelCheck(e)));

    // Every tenth level moves the marker cadence to the level before the next tenth level. It is
    // written from the level itself, so setting the same level up again leaves it as it is.
    // A damaged negative level counts as level 0 here: its cadence would be unusable.
    const bool tenth = (n + 1) % 10 == 0;
    if (n >= 0 && tenth) {
        activate(hardleveltext, true);
        setLevelCheck(e, clampToInt(n + 10));
    }
    const std::int64_t cadence = levelCheck(e);
    if (cadence <= 0) {
        e.log("LevelManager: hard-level cadence " + std::to_string(cadence) + " is not usable; no marker");
    } else if ((n + 1) % cadence == 0) {
        activate(hardlevelimage, true);
        activate(easy, false);
        if (bossAnim) bossAnim->setEnabled(true);
    }

    e.audio().volume = GlobalConstant::IsSoundOn(e.prefs()) == 0 ? 0.0f : 1.0f;

    applyLineSkin(true);
    const int bg = background();
    if (bgImage && bg < static_cast<int>(imgsforBG.size())) bgImage->sprite = imgsforBG[static_cast<std::size_t>(bg)];
    applyDrawParticle(lineSkin(), false);
    applyArtwork(bg);

    if (tenth) isLineunlock = true;
    activate(sign, isLineunlock);
    activate(plus, !isLineunlock);

    for (AudioSource* voice : girlySound) {
        if (!voice) continue;
        voice->mute = !firebasecall::girlSounds;
        if (completeSound) completeSound->mute = firebasecall::girlSounds;
    }

    if (MaxAdsManager* ads = MaxAdsManager::Insatance.get())
        ads->ShowMaxBanner();
    else
        e.log("LevelManager: no mediation ad manager; no banner");
    // Any rewarded advert closed before its end (a skip's, a hint's, a shop item's, from either
    // network) says here that the reward needs the whole advert.
    if (RewardedAdsController* rewarded = RewardedAdsController::Instance.get()) {
        Weak<LevelManager> self = weak<LevelManager>();
        rewarded->RewardMissed = [self] {
            if (LevelManager* lm = self.get()) lm->showRewardNote();
        };
    }
    progression(e, AnalyticsManager::eventType::LevelStart, n + 1);
}

// The interstitial timer stops at the larger of the two pacing thresholds: a player who goes
// back below level 21 keeps the time already counted, and a later-levels threshold above the
// early one can still be reached.
double LevelManager::pacingThreshold() const {
    return std::max(firebasecall::inter_Ad_After_20_Levels, firebasecall::inter_Frequency_Count);
}

// The timer counts the time the level is on screen, touched or not: a backend that sleeps while
// nothing changes passes the slept time as wall time.
void LevelManager::update() {
    if (static_cast<double>(Interstitial_TimeCount) < pacingThreshold())
        Interstitial_TimeCount += static_cast<float>(engine().time().wallDeltaTime);
}

void LevelManager::onDestroy() {
    if (instance.get() == this) instance.reset();
}

// ------------------------------------------------------------------ theme

int LevelManager::lineSkin() {
    int skin = engine().prefs().getInt(PrefKeys::SelectedSkin, PrefKeys::SelectionDefault);
    bool ok = skin >= 0 && static_cast<std::size_t>(skin) < lineColors.size() &&
              (DrawParticles.empty() || static_cast<std::size_t>(skin) < DrawParticles.size());
    if (ok) return skin;
    if (!badSkinLogged_) engine().log("LevelManager: no line skin " + std::to_string(skin) + "; using skin 0");
    badSkinLogged_ = true;
    return 0;
}

int LevelManager::background() {
    int bg = engine().prefs().getInt(PrefKeys::BgSkin, PrefKeys::SelectionDefault);
    if (bg >= 0 && static_cast<std::size_t>(bg) < imgsforBG.size()) return bg;
    if (!badBackgroundLogged_) engine().log("LevelManager: no background " + std::to_string(bg) + "; using background 0");
    badBackgroundLogged_ = true;
    return 0;
}

void LevelManager::applyLineSkin(bool colourHint) {
    if (lineColors.empty()) return;
    const Material& line = lineColors[static_cast<std::size_t>(lineSkin())];
    if (currentlevelscript)
        for (Tube* t : currentlevelscript->toDraw)
            if (t)
                if (auto* r = t->object().get<MeshRenderer>()) r->setMaterial(line);
    if (colourHint && newhint)
        for (const nextTubeRef1& step : newhint->splines)
            if (step.tube)
                if (auto* r = step.tube->object().get<MeshRenderer>()) r->setMaterial(lineColors[0]);
    if (tutorialMesh) tutorialMesh->setMaterial(line);
}

void LevelManager::applyDrawParticle(int skin, bool othersOff) {
    if (othersOff)
        for (SceneObject* p : DrawParticles) activate(p, false);
    if (skin >= 0 && static_cast<std::size_t>(skin) < DrawParticles.size())
        activate(DrawParticles[static_cast<std::size_t>(skin)], true);
}

void LevelManager::applyArtwork(int bg) {
    auto apply = [this](bool dark) {
        if (des) des->sprite = dark ? darkdesforbg : whitedesforbg;
        if (howto) howto->sprite = dark ? darkHowtoforbg : whiteHowtoforbg;
        if (mentavobar) mentavobar->sprite = dark ? mentavoblack : mentavowhite;
    };
    if (darkSet(bg))
        apply(true);
    else if (lightSet(bg))
        apply(false);
    const bool black = firebasecall::Black_Bg1 && bg == 0;
    if (black) apply(false);
    // Texts over the background follow how dark it is: light text on dark backgrounds and on
    // the black one, dark text on light ones.
    if (darkSet(bg) || lightSet(bg))
        for (Text* t : themedTexts)
            if (t) t->color = darkSet(bg) || black ? lightText : darkText;
}

void LevelManager::changelineColor() {
    applyLineSkin(false);
    applyDrawParticle(lineSkin(), true);
}

void LevelManager::changeBG() {
    const int bg = background();
    showBackground(bg);
    if (bg == kSnowBackground) activate(snow, true);
}

void LevelManager::showBackground(int bg) {
    if (bgImage && bg >= 0 && bg < static_cast<int>(imgsforBG.size())) bgImage->sprite = imgsforBG[static_cast<std::size_t>(bg)];
    applyArtwork(bg);
}

// ------------------------------------------------------------------ outcome flow

void LevelManager::levelcomplete() {
    // The win is the level this scene shows, whatever another copy of the game stored since;
    // a second win report in the same scene changes nothing.
    if (completed_) return;
    completed_ = true;
    const std::int64_t n = shownLevel_;
    Engine& e = engine();

    for (std::size_t i = 0; i < kRaycastImages && i < uis.size(); ++i)
        if (uis[i]) uis[i]->raycastTarget = true;
    activate(hint, false);
    activate(skiplevel, false);
    activate(hintnoadsss, false);
    activate(LevelComplete, true);
    activate(shopbutton, false);
    if (settingsBtn) settingsBtn->interactable = false;
    if (tutorialBtn) tutorialBtn->interactable = false;
    if (mentavoBar) mentavoBar->sprite = mentavoimg;
    activate(handler, false);
    activate(completeParticle, true);

    // Stored at once, so a reload or a closed window right after the figure completes keeps it;
    // the card and the next level keep their timing.
    awardStars();
    storeWin();

    const double timer = static_cast<double>(Interstitial_TimeCount);
    bool show = n >= 20 ? firebasecall::inter_Ad_After_20_Levels <= timer
                        : firebasecall::inter_Frequency_Count <= timer &&
                              firebasecall::inter_FirstAd <= static_cast<double>(n + 1);
    if (show) {
        if (MaxAdsManager* ads = MaxAdsManager::Insatance.get())
            ads->ShowInterstitial("Level_Complete");
        else
            e.log("LevelManager: no mediation ad manager; no interstitial");
    }

    if (count <= 0) {
        activate(firstText % 2 == 0 ? Excellent : perfectSp, true);
        firstText += 1;
    } else {
        activate(secondText % 2 == 0 ? Superb : Amazing, true);
        secondText += 1;
    }

    if (completeSound) completeSound->play();
    for (AudioSource* voice : girlySound)
        if (voice) voice->play();
    if (GlobalConstant::IsVibrationOn(e.prefs()) == 1) e.haptics().warningPulse();

    invoke(&LevelManager::updateHardbar, kStoreDelay);
    progression(e, AnalyticsManager::eventType::LevelComplete, n + 1);
}

int LevelManager::starsFor(int failures, bool hinted) {
    if (failures <= 0 && !hinted) return 3;
    return failures <= 2 ? 2 : 1;
}

int LevelManager::bestStars(Engine& engine, int level) {
    return std::clamp(engine.prefs().getInt(PrefKeys::LevelStars(level), 0), 0, 3);
}

// The card shows what this stroke earned; the store keeps the level's best, written after the
// level, so a store with room for little keeps the progress first.
void LevelManager::awardStars() {
    starsWon_ = starsFor(count, hintShown_);
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->sprite = static_cast<int>(i) < starsWon_ ? starEarned : starMissed;
}

void LevelManager::storeStars(int level) {
    if (starsWon_ > bestStars(engine(), level)) engine().prefs().setInt(PrefKeys::LevelStars(level), starsWon_);
}

// Moves the level on to the one after the level played: another copy of the game on the same
// store may be further on, so neither the level nor the highest level is ever lowered, and a
// copy that fell behind never moves them past a level nobody reached.
void LevelManager::advanceFrom(int played) {
    const int next = clampToInt(static_cast<std::int64_t>(played) + 1);
    // The highest level first: when storage refuses the second write, the stored level is then
    // still at most the highest, as everywhere else.
    noteReached(next);
    if (next > LevelNum()) setLevelNum(next);
}

void LevelManager::storeWin() {
    advanceFrom(shownLevel_);
    storeStars(shownLevel_);
}

void LevelManager::updateHardbar() {
    // The bar follows the level after the win, so the last int level fills as the level it stays on.
    const int m = clampToInt(static_cast<std::int64_t>(shownLevel_) + 1);
    startFill(static_cast<float>(m % 10) / 10.0f * 0.9f + 0.1f);
    invoke(&LevelManager::showComplete, kNextDelay);
    activate(levelBar, false);
    if (m % 10 != 0 && firebasecall::mentavoBar) activate(bossBar, true);
}

void LevelManager::startFill(float target) {
    if (!bossBar) return;
    if (fillRoutine_) stopRoutine(fillRoutine_);
    Slider* bar = bossBar;
    const float start = bar->value();
    float elapsed = 0;
    fillRoutine_ = startRoutine([this, bar, start, target, elapsed]() mutable {
        if (elapsed < kFillSeconds) {
            elapsed += engine().time().deltaTime;
            float k = elapsed / kFillSeconds;
            k = k < 0 ? 0 : (k > 1 ? 1 : k);
            bar->setValue(start + k * (target - start));
            return Wait::frame();
        }
        bar->setValue(target);
        return Wait::done();
    });
}

float LevelManager::CalculateFillAmount(int level) {
    return static_cast<float>(level % 10) / 10.0f * 0.9f + 0.1f;
}

void LevelManager::UpdateProgression(int currentLevel) { startFill(CalculateFillAmount(currentLevel)); }

void LevelManager::showComplete() { activate(nextButton, true); }

void LevelManager::noteFailure(FailReason reason, Vec3 junction) {
    noted_ = reason;
    notedJunction_ = junction;
}

const char* LevelManager::failReasonWords(FailReason reason) {
    switch (reason) {
        case FailReason::Lifted: return "You lifted your finger";
        case FailReason::SecondFinger: return "A second finger touched";
        case FailReason::DeadEnd: return "Dead end: no undrawn tube leaves here";
        case FailReason::None: break;
    }
    return "";
}

void LevelManager::levelFailed() {
    ++count;
    activate(LevelFail, true);
    if (failReason) failReason->text = failReasonWords(noted_);
    if (deadEndMark) {
        if (noted_ == FailReason::DeadEnd) deadEndMark->setPosition(notedJunction_);
        deadEndMark->setActive(noted_ == FailReason::DeadEnd);
    }
    noted_ = FailReason::None;
    if (failSound) failSound->play();
    invoke(&LevelManager::delay1, kFailFlash);
    progression(engine(), AnalyticsManager::eventType::LevelFail, static_cast<std::int64_t>(shownLevel_) + 1);
}

void LevelManager::delay1() {
    activate(LevelFail, false);
    activate(deadEndMark, false);
}

void LevelManager::NextLevel() {
    if (firebasecall::fadeTransistion) {
        invoke(&LevelManager::completeDelay, kFadeDelay);
        activate(fadeIn, true);
    } else {
        // A second press asks RestartLevel again, which reloads once per scene.
        RestartLevel();
        once = true;
    }
}

void LevelManager::completeDelay() {
    if (once) return;
    RestartLevel();
    once = true;
}

void LevelManager::RestartLevel() {
    // While a chosen level waits, its own reload is the only one.
    if (reloadPending_ || selectionPending_) return;
    reloadPending_ = true;
    // The wait outlives nothing: once this scene is gone the reload is dropped.
    Weak<LevelManager> self = weak<LevelManager>();
    engine().processTimer(kReloadWait, [self] {
        LevelManager* lm = self.get();
        if (!lm) return;
        Engine& e = lm->engine();
        e.loadSceneAsync(e.activeSceneName());
    });
}

void LevelManager::skipLevel() {
    RewardedAdsController* rewarded = RewardedAdsController::Instance.get();
    if (!rewarded) {
        engine().log("LevelManager: no rewarded adverts; skip unavailable");
        return;
    }
    Weak<LevelManager> self = weak<LevelManager>();
    rewarded->ShowRewardedAd(
        [self](bool) {
            LevelManager* lm = self.get();
            if (!lm || lm->once) return;
            lm->advanceFrom(lm->shownLevel_);
            lm->RestartLevel();
            lm->once = true;
        },
        "Skip_Level" + std::to_string(LevelNum()) + "1");
}

void LevelManager::HintBtn() {
    RewardedAdsController* rewarded = RewardedAdsController::Instance.get();
    if (!rewarded) {
        engine().log("LevelManager: no rewarded adverts; hint unavailable");
        return;
    }
    Weak<LevelManager> self = weak<LevelManager>();
    rewarded->ShowRewardedAd(
        [self](bool) {
            LevelManager* lm = self.get();
            if (!lm) return;
            lm->HintBtnNoAd();
            activate(lm->hintwithAd, false);
            activate(lm->hintwithoutAd, true);
        },
        "Hint_Level_No " + std::to_string(LevelNum()) + "1");
}

void LevelManager::showRewardNote() {
    if (!rewardNote) return;
    rewardNote->setActive(true);
    cancelInvoke(&LevelManager::hideRewardNote);
    invoke(&LevelManager::hideRewardNote, kRewardNoteSeconds);
}

void LevelManager::hideRewardNote() { activate(rewardNote, false); }

void LevelManager::HintBtnNoAd() {
    if (!currentlevelscript || !currentlevelscript->hints) return;
    hintShown_ = true;
    activate(currentlevelscript->hints, true);
}

void LevelManager::levelSelection(int Number) {
    // One choice per scene, and none once another reload is on its way.
    if (selectionPending_ || reloadPending_ || once) return;
    selectionPending_ = true;
    once = true;
    setLevelNum(Number);
    if (LevelNo) LevelNo->text = "Level " + std::to_string(oneBased(Number));
    invoke(&LevelManager::delay, kSelectionDelay);
}

void LevelManager::delay() {
    selectionPending_ = false;
    RestartLevel();
}

void LevelManager::shopBtnLevel() {
    isLineunlock = false;
    activate(sign, false);
    activate(plus, true);
}

void LevelManager::TutorialBtn() { activate(_selectedLevel, false); }

void LevelManager::TutorialBtnBack() {
    // On the tutorial level the copy stays hidden: it would be a second live figure.
    if (!(tutorialLevel && tutorialLevel->activeSelf())) activate(_selectedLevel, true);
    showBackground(background());
}

void LevelManager::soundOn() { engine().audio().volume = 1; }
void LevelManager::soundOff() { engine().audio().volume = 0; }

void LevelManager::PPbtn() {
    const std::string why = GlobalConstant::OpenPrivacyPolicy(engine().device());
    if (!why.empty()) engine().log("LevelManager: " + why);
}

}  // namespace qs
