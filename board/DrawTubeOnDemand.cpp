#include "board/DrawTubeOnDemand.h"

#include "board/LevelScript.h"
#include "board/PencilFollower.h"
#include "board/refScript.h"
#include "board/selectNearestJoint.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"

namespace qs {

namespace {
SceneObject* pencil() {
    LevelManager* lm = LevelManager::instance.get();
    return lm ? lm->projectoor : nullptr;
}
}  // namespace

void DrawTubeOnDemand::resetState() {
    _tube_previous = nullptr;
    _tube_previous_refScript = nullptr;
    tempRefScript = nullptr;
    front = reverse = once = _previousWasFront = startNextfrom1 = false;
    isWorking = winCheck = isloose = firstTap = firstCheck = false;
}

void DrawTubeOnDemand::start() {
    _tube = nullptr;
    resetState();
    scriptLevel = object().getInParent<LevelScript>();
    if (LevelManager* lm = LevelManager::instance.get()) localuis = lm->uis;
}

void DrawTubeOnDemand::setUiRaycast(bool on) {
    for (std::size_t i = 0; i < LevelManager::kRaycastImages && i < localuis.size(); ++i)
        if (localuis[i]) localuis[i]->raycastTarget = on;
}

void DrawTubeOnDemand::update() {
    const Input& in = engine().input();
    // Every release gives the interface images back, also after a failure that left no tube.
    if (in.pointerReleased()) setUiRaycast(true);
    if (!_tube || !tempRefScript || !projector) return;
    // A completed tube waits for the junction rules to enter the next one.
    if (tempRefScript->isCompleted) return;
    if (pointerOverUi(engine()) || !in.pointerHeld()) return;
    setUiRaycast(false);
    tapingCheck = false;
    drawingSound(true);
    if (!projector->object().activeSelf()) {
        projector->object().setActive(true);
        showPencil();
    }

    double p = projector->percent();
    Tube* measured = projector->spline ? projector->spline : _tube;
    float total = static_cast<float>(measured->length(0, 1));
    float drawn = static_cast<float>(measured->length(0, p));
    percentage = total > 0 ? drawn / total * 100 : 0;

    if (!once) {
        invoke(&DrawTubeOnDemand::delay, 0.001f);
        showPencil();
        if (!once && !isWorking) return;
    }
    if (once) {
        double q = projector->percent();
        if (front) {
            _tube->setClipRange(0, q);
            if (scriptLevel) scriptLevel->UpdateProgress(drawn, total, _tube);
        } else {
            _tube->setClipRange(q, 1);
            if (scriptLevel) scriptLevel->UpdateProgress(total - drawn, total, _tube);
        }
        isWorking = true;
    }
    if (front && percentage >= kCompleteForward)
        complete(true, total);
    else if (reverse && percentage <= kCompleteBackward)
        complete(false, total);
}

void DrawTubeOnDemand::complete(bool forward, float total) {
    firstTap = true;
    firstCheck = true;
    if (scriptLevel) scriptLevel->UpdateProgress(total, total, _tube);
    tempRefScript->isCompleted = true;
    if (Tube* own = tempRefScript->object().get<Tube>()) own->IsCompleted = true;
    _previousWasFront = forward;
    if (forward)
        front = false;
    else
        reverse = false;
    _tube_previous = _tube;
    _tube_previous_refScript = tempRefScript;
    _tube->setClipRange(0, 1);
    once = false;
    isWorking = false;

    winCheck = true;
    for (Tube* t : splinescheck)
        if (t && !t->IsCompleted) winCheck = false;
    if (winCheck && nearTube) nearTube->gameComplete();

    // Dead end: no undrawn tube continues from the end by which this one was left.
    isloose = true;
    if (_tube_previous && !winCheck) {
        const auto& exits = _previousWasFront ? tempRefScript->toStartFromOne : tempRefScript->toStartFromZero;
        for (const nextTubeRef& e : exits)
            if (e.tube && !e.tube->IsCompleted) isloose = false;
    }
    if (isloose && !winCheck) {
        if (LevelManager* lm = LevelManager::instance.get())
            lm->noteFailure(FailReason::DeadEnd, _tube->worldPosition(forward ? 1.0 : 0.0));
        levelFailed();
        if (nearTube) nearTube->gamefailed();
        tapingCheck = true;
    }
}

void DrawTubeOnDemand::delay() {
    // A delayed call may arrive after a reset left no tube to direct.
    if (!_tube || !projector) return;
    double p = projector->percent();
    front = reverse = false;
    if (firstTap) {
        if (startNextfrom1) {
            _tube->setClipRange(0, p);
            front = true;
        } else {
            _tube->setClipRange(p, 1);
            reverse = true;
        }
    } else if (percentage < kHalf) {
        _tube->setClipRange(0, p);
        front = true;
        _previousWasFront = true;
    } else {
        _tube->setClipRange(p, 1);
        reverse = true;
        _previousWasFront = false;
    }
    once = true;
}

// The pencil follows this controller's projector, whichever figure it belongs to.
void DrawTubeOnDemand::showPencil() {
    SceneObject* pen = pencil();
    if (!pen) return;
    pen->setActive(true);
    if (auto* follower = pen->get<PencilFollower>()) {
        follower->setEnabled(true);
        follower->source = projector;
    }
}

// The drawing sound plays only while a tube is being drawn.
void DrawTubeOnDemand::drawingSound(bool on) {
    LevelManager* lm = LevelManager::instance.get();
    if (!lm || !lm->particleSound) return;
    lm->particleSound->mute = !on;
    if (on) lm->particleSound->volume = 1;
}

void DrawTubeOnDemand::changePrevious() {
    _tube_previous = _tube;
    _tube_previous_refScript = tempRefScript;
}

void DrawTubeOnDemand::levelFailed() {
    _tube = nullptr;
    if (projector) projector->object().setActive(false);
    SceneObject* pen = pencil();
    if (pen) pen->setActive(false);
    if (projector) projector->setSpline(nullptr);
    resetState();
    if (pen && projector) pen->setPosition(projector->object().position());
    if (LevelManager* lm = LevelManager::instance.get())
        if (lm->levelBar) lm->levelBar->setValue(0);
}

}  // namespace qs
