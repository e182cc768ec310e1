#include "board/selectNearestJoint.h"

#include "board/DrawTubeOnDemand.h"
#include "board/LevelScript.h"
#include "board/ShakeObjectBehaviour.h"
#include "board/StrokeRules.h"
#include "board/cloesethit.h"
#include "board/refScript.h"
#include "cosmetics/skinManager.h"
#include "flow/GlobalConstant.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/prefs.h"

namespace qs {

namespace {
constexpr std::size_t kRaycastImages = LevelManager::kRaycastImages;
}  // namespace

// ------------------------------------------------------------------ stroke input, win and fail

void selectNearestJoint::start() {
    moveScrit = object().get<cloesethit>();
    // The probe looks only during a stroke that began on the board, so a press that starts on
    // a button and slides onto the figure draws nothing.
    if (moveScrit) moveScrit->setEnabled(false);
    islevelCompleted = false;
    levelmanger = LevelManager::instance.get();
    if (levelmanger) localuis = levelmanger->uis;
    scriptLevel = object().getInParent<LevelScript>();
    if (scriptLevel && scriptLevel->hints) hint = scriptLevel->hints;
    if (Camera* cam = Camera::main(engine())) mainCamera = cam->object().get<ShakeObjectBehaviour>();
}

int selectNearestJoint::characterSkin() const {
    return skinManager::characterSkin(engine().prefs());
}

void selectNearestJoint::failStroke() {
    gamefailed();
    if (drawScript) drawScript->levelFailed();
    if (_tube) _tube->tapingCheck = true;
}

void selectNearestJoint::update() {
    Engine& e = engine();
    const Input& in = e.input();
    AudioSource* sound = levelmanger ? levelmanger->particleSound : nullptr;
    // Whatever else a release does, the stroke is over: no probing and no drawing sound.
    auto endOnRelease = [&] {
        if (!in.pointerReleased()) return;
        if (moveScrit) moveScrit->setEnabled(false);
        if (sound) sound->mute = true;
    };
    if (pointerOverUi(e)) {
        endOnRelease();
        return;
    }
    bool failed = _tube ? _tube->tapingCheck : true;
    bool won = _tube ? _tube->winCheck : false;

    if (in.touchCount() == 2) {
        TouchPhase ph = in.touch(1).phase;
        bool down = ph == TouchPhase::Began || ph == TouchPhase::Moved || ph == TouchPhase::Stationary;
        if (down && !islevelCompleted && !failed) {
            if (LevelManager* lm = LevelManager::instance.get()) lm->noteFailure(FailReason::SecondFinger);
            failStroke();
            failed = true;
        }
    }

    // The drawing sound starts when a tube is actually drawn (the drawing controller).
    if (in.pointerPressed() && !resetPending_) {
        if (moveScrit) moveScrit->setEnabled(true);
        if (hint) hint->setActive(false);
    }

    if (in.pointerReleased() && !won && !failed) {
        for (std::size_t i = 0; i < kRaycastImages && i < localuis.size(); ++i)
            if (localuis[i]) localuis[i]->raycastTarget = true;
        if (sound) sound->volume = 0;
        if (LevelManager* lm = LevelManager::instance.get()) lm->noteFailure(FailReason::Lifted);
        failStroke();
    }
    endOnRelease();
}

void selectNearestJoint::gamefailed() {
    Engine& e = engine();
    if (mainCamera) mainCamera->startRoutine(mainCamera->Shake());
    if (GlobalConstant::IsVibrationOn(e.prefs()) == 1) e.haptics().warningPulse();
    if (LevelManager* lm = LevelManager::instance.get()) lm->levelFailed();
    if (levelmanger && levelmanger->particleSound) levelmanger->particleSound->mute = true;
    for (MeshRenderer* r : splines)
        if (r) r->setMaterial(red);
    if (moveScrit) moveScrit->setEnabled(false);
    if (scriptLevel) scriptLevel->levelFailed();
    resetPending_ = true;
    invoke(&selectNearestJoint::delay, kResetDelay);
}

void selectNearestJoint::delay() {
    int skin = characterSkin();
    const Material* line = nullptr;
    if (LevelManager* lm = LevelManager::instance.get()) {
        if (skin >= 0 && static_cast<std::size_t>(skin) < lm->lineColors.size()) {
            line = &lm->lineColors[static_cast<std::size_t>(skin)];
        } else if (!lm->lineColors.empty()) {
            engine().log("selectNearestJoint: no line material for skin " + std::to_string(skin) + ", using skin 0");
            line = &lm->lineColors.front();
        }
    }
    for (std::size_t i = 0; i < splines.size(); ++i) {
        if (i < splinestoDraw.size() && splinestoDraw[i]) splinestoDraw[i]->setClipRange(0, 0);
        if (splines[i] && line) splines[i]->setMaterial(*line);
        if (i < splinescheck.size() && splinescheck[i]) {
            Tube* t = splinescheck[i];
            t->IsCompleted = false;
            if (auto* rec = t->object().get<refScript>()) rec->isCompleted = false;
            t->object().setTag(kTubeTag);
        }
    }
    // A second failure inside the flash asks for a second reset; the last one ends the wait.
    resetPending_ = isInvoking(&selectNearestJoint::delay);
}

void selectNearestJoint::gameComplete() {
    for (MeshRenderer* r : splines)
        if (r) r->setMaterial(green);
    islevelCompleted = true;
    LevelManager* lm = LevelManager::instance.get();
    if (lm && lm->particleSound) lm->particleSound->mute = true;
    if (lm && lm->projectoor) lm->projectoor->setActive(false);
    if (lm) lm->levelcomplete();
}

// ------------------------------------------------------------------ junction transition rules
//
// D is the drawing controller, T its current record (tempRefScript), P the record of the last
// completed tube, C the candidate's object and R its record. An illegal candidate is ignored,
// never a failure.

void selectNearestJoint::nearest(Collider* shape) {
    if (!shape || !_tube) return;
    DrawTubeOnDemand& D = *_tube;
    SceneObject& C = shape->object();
    refScript* R = C.get<refScript>();
    tRefScript = R;
    refScript* T = D.tempRefScript;

    if (!C.compareTag(kTubeTag)) return;
    if (!R) return;
    if (T && &T->object() == &C && T->isCompleted) return;
    // More than half of the current tube drawn: the choice is made.
    bool pastHalf = (D.front || D.reverse) && StrokeRules::pastHalf(D.front, D.percentage);
    if (!(T && T->isCompleted) && pastHalf) return;
    if (T && &T->object() == &C) return;

    if (!D._tube_previous) {
        // The stroke's first tube; its direction follows from the finger's half of it.
        D.tempRefScript = R;
        D._tube_previous_refScript = R;
        D._tube = R->currentSpline;
        D._tube_previous = R->currentSpline;
        if (proj) proj->setSpline(D._tube);
        return;
    }

    if (D.firstCheck) {
        // Continue the last completed tube from the end by which it was left.
        refScript* P = D._tube_previous_refScript;
        if (!P) return;
        Tube* candidate = C.get<Tube>();
        if (R->isCompleted || !candidate) return;
        const auto& exits = StrokeRules::exitsLeaving(P->toStartFromZero, P->toStartFromOne, D._previousWasFront);
        if (std::optional<bool> forward = StrokeRules::entryDirection(exits, candidate)) enterCandidate(R, *forward);
        return;
    }

    // A first tube chosen, none completed: it may be exchanged for a tube meeting it at the
    // end where the stroke began, provided its other end leads somewhere.
    if (!T) return;
    bool beganAtZero = D._previousWasFront;
    const auto& onward = beganAtZero ? T->toStartFromOne : T->toStartFromZero;
    if (onward.empty() || R->isCompleted) return;
    // The scan reads the same-named list of whichever record is current at each index, so after
    // a switch it goes on through the new tube's list; in a figure without loops that list never
    // holds the candidate again.
    for (std::size_t i = 0;; ++i) {
        refScript* cur = D.tempRefScript;
        if (!cur) return;
        const auto& list = beganAtZero ? cur->toStartFromZero : cur->toStartFromOne;
        if (i >= list.size()) return;
        nextTubeRef e = list[i];
        if (e.tube && e.tube->object().get<refScript>() == R) switchToCandidate(R, e.comingFromOne);
    }
}

void selectNearestJoint::wipeCurrent() {
    DrawTubeOnDemand& D = *_tube;
    refScript* T = D.tempRefScript;
    if (T && !T->isCompleted && (D.front || D.reverse) && D._tube) D._tube->setClipRange(1, 0);
}

void selectNearestJoint::enterCandidate(refScript* r, bool comingFromOne) {
    DrawTubeOnDemand& D = *_tube;
    wipeCurrent();
    D.tempRefScript = r;
    D._tube = r->currentSpline;
    if (proj) proj->setSpline(D._tube);
    D.startNextfrom1 = comingFromOne;
    D.delay();
}

void selectNearestJoint::switchToCandidate(refScript* r, bool comingFromOne) {
    DrawTubeOnDemand& D = *_tube;
    wipeCurrent();
    D.changePrevious();
    D.startNextfrom1 = comingFromOne;
    D._previousWasFront = comingFromOne;
    D.tempRefScript = r;
    D._tube = r->currentSpline;
    if (proj) proj->setSpline(D._tube);
    D.firstTap = true;
    D.delay();
}

}  // namespace qs
