#include "board/LevelScript.h"

#include "board/refScript.h"
#include "flow/LevelManager.h"
#include "platform/ui.h"

namespace qs {

void LevelScript::start() {
    projector = nullptr;
    if (auto* p = object().getInChildren<SplineProjector>()) projector = &p->object();
    if (!projector) engine().log("LevelScript: figure " + object().name() + " has no active spline projector");
    getlength();
}

void LevelScript::update() {
    if (Hand && engine().input().pointerPressed()) Hand->setActive(false);
}

void LevelScript::getlength() {
    totalLength = 0;
    for (Tube* t : toDraw)
        if (t) totalLength += static_cast<float>(t->length(0, 1));
    if (!(totalLength > 0)) engine().log("LevelScript: figure " + object().name() + " has no length to draw");
}

void LevelScript::UpdateProgress(float drawingLineLength, float totalLineLength, const Tube* tube) {
    if (isPreviousLineCompleted) {
        bool sameTube = (tube && previousCompletedTube) ? tube == previousCompletedTube
                                                        : previousCompletedLength == totalLineLength;
        if (sameTube) return;
        isPreviousLineCompleted = false;
    }
    float drawn;
    if (drawingLineLength == totalLineLength) {
        previousFillingLineLength += totalLineLength;
        previousCompletedLength = totalLineLength;
        previousCompletedTube = tube;
        isPreviousLineCompleted = true;
        drawn = previousFillingLineLength;
    } else {
        drawn = previousFillingLineLength + drawingLineLength;
    }
    distanceTraveled = drawn;
    if (LevelManager* lm = LevelManager::instance.get())
        if (lm->levelBar) lm->levelBar->setValue(fill());
}

float LevelScript::fill() const {
    if (!(totalLength > 0)) return 0;
    float f = distanceTraveled / totalLength;
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

void LevelScript::levelFailed() {
    distanceTraveled = 0;
    previousFillingLineLength = 0;
    previousCompletedLength = 0;
    previousCompletedTube = nullptr;
    isPreviousLineCompleted = false;
}

void LevelScript::GetAllReference() {
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        if (i >= toDraw.size()) {
            engine().log("GetAllReference: " + object().name() + " has fewer tubes than records");
            return;
        }
        if (scripts[i]) scripts[i]->currentSpline = toDraw[i];
    }
}

}  // namespace qs
