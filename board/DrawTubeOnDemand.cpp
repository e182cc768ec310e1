#include "board/DrawTubeOnDemand.h"

#include <cmath>
#include <optional>

#include "board/LevelScript.h"
#include "board/PencilFollower.h"
#include "board/StrokeRules.h"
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
    followed_ = nullptr;
    touchedPercent_ = -1;
    seamTouch_ = -1;
}

// A closed tube, or an open one whose two ends meet: either way its percent wraps where the
// finger passes its ends.
bool DrawTubeOnDemand::isLoop(const Tube& t) {
    const std::vector<Vec3>& p = t.spline.points();
    return t.spline.closed() || (p.size() > 2 && distance(p.front(), p.back()) < 1e-4f);
}

// Follows the finger's share of the tube from frame to frame. A tube met for the first time is
// taken up where the finger is: the stroke's first tube at the touched point, a tube entered at a
// junction from the end it is entered by.
void DrawTubeOnDemand::measure(Tube& measured, float share) {
    const bool closed = isLoop(measured);
    if (followed_ != &measured) {
        followed_ = &measured;
        percentage = firstTap ? StrokeRules::enterPercent(share, startNextfrom1, closed) : share;
    } else {
        percentage = StrokeRules::followPercent(percentage, share, closed);
    }
    if (firstTap || touchedPercent_ >= 0) return;
    if (seamTouch_ < 0 && !(closed && StrokeRules::onSeam(percentage))) {
        touchedPercent_ = percentage;
        return;
    }
    // Touched on a loop's seam: the first move away from it gives the direction, and the lap is
    // counted from the seam that way round.
    if (seamTouch_ < 0) seamTouch_ = percentage;
    if (std::optional<bool> forward = StrokeRules::seamStartForward(seamTouch_, percentage)) {
        const float wrapped = percentage - 100 * std::floor(percentage / 100);
        percentage = StrokeRules::enterPercent(wrapped, *forward, true);
        touchedPercent_ = *forward ? 0 : 100;
        seamTouch_ = -1;
    }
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
    measure(*measured, total > 0 ? drawn / total * 100 : 0);
    if (isLoop(*measured)) drawn = StrokeRules::shownPercent(percentage) / 100 * total;

    if (!once) {
        invoke(&DrawTubeOnDemand::delay, 0.001f);
        showPencil();
        if (!once && !isWorking) return;
    }
    if (once) {
        double q = shownPoint();
        if (front) {
            _tube->setClipRange(0, q);
            if (scriptLevel) scriptLevel->UpdateProgress(drawn, total, _tube);
        } else {
            _tube->setClipRange(q, 1);
            if (scriptLevel) scriptLevel->UpdateProgress(total - drawn, total, _tube);
        }
        isWorking = true;
    }
    if ((front || reverse) && StrokeRules::tubeComplete(front, percentage)) complete(front, total);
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
        const auto& exits =
            StrokeRules::exitsLeaving(tempRefScript->toStartFromZero, tempRefScript->toStartFromOne, _previousWasFront);
        isloose = StrokeRules::deadEnd(exits, [](const Tube* t) { return t->IsCompleted; },
                                       [](const Tube* t) { return t != nullptr; });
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
    // A first touch on a loop's seam waits for the finger's first move to give the direction.
    if (seamTouch_ >= 0) return;
    // The tube's clip is set from the finger's point unless the finger stands beyond a loop's lap.
    double p = followed_ == _tube ? shownPoint() : projector->percent();
    front = reverse = false;
    if (firstTap) {
        if (startNextfrom1) {
            _tube->setClipRange(0, p);
            front = true;
        } else {
            _tube->setClipRange(p, 1);
            reverse = true;
        }
    } else if (StrokeRules::firstTubeForward(touchedPercent_ < 0 ? percentage : touchedPercent_)) {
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

// Past either end of a loop's lap the finger covers none of it.
double DrawTubeOnDemand::shownPoint() const {
    if (percentage < 0) return 0;
    if (percentage > 100) return 1;
    return projector->percent();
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
