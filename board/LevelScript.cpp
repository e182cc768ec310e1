/*
 * Turns the lengths drawn on a figure's tubes into one progress value for the level bar. The total
 * is summed once at start; UpdateProgress then banks each finished tube's length and adds the
 * partial length of the current one, and fill divides the result by the total. levelFailed clears
 * the running counters but keeps the total, so the next stroke counts from zero.
 */
#include "board/LevelScript.h"

#include <algorithm>

#include "board/refScript.h"
#include "flow/LevelManager.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace qs {

namespace {

// Child indices from `root` down to `obj`, deepest last; false when obj is not under root.
bool pathFrom(const SceneObject& root, const SceneObject* obj, std::vector<std::size_t>& path) {
    path.clear();
    for (; obj && obj != &root; obj = obj->parent()) {
        const SceneObject* parent = obj->parent();
        if (!parent) return false;
        const auto& kids = parent->children();
        path.push_back(static_cast<std::size_t>(std::find(kids.begin(), kids.end(), obj) - kids.begin()));
    }
    if (!obj) return false;
    std::reverse(path.begin(), path.end());
    return true;
}

}  // namespace

// The first active projector of the figure in depth-first order, found among the engine's
// projectors rather than by walking every tube of the figure.
void LevelScript::start() {
    projector = nullptr;
    std::vector<std::size_t> best, path;
    if (object().activeInHierarchy())
        for (SplineProjector* p : engine().tracked<SplineProjector>()) {
            if (p->destroyed() || !p->object().activeInHierarchy()) continue;
            if (!pathFrom(object(), &p->object(), path)) continue;
            // Vectors compare element by element and a prefix sorts first, so the smallest path
            // comes first depth-first: {0, 2} precedes {1}, and a parent precedes its children.
            if (!projector || path < best) {
                projector = &p->object();
                best = path;
            }
        }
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
    // A finished tube may be reported again, so repeats are dropped until another tube arrives, or
    // its length would be banked twice. If either tube pointer is null, equal lengths count as the
    // same tube.
    if (isPreviousLineCompleted) {
        bool sameTube = (tube && previousCompletedTube) ? tube == previousCompletedTube
                                                        : previousCompletedLength == totalLineLength;
        if (sameTube) return;
        isPreviousLineCompleted = false;
    }
    float drawn;
    // Exact equality marks completion. With tubes of 3 and 5, finishing the first banks 3; drawing
    // 2 of the second then gives 5, and fill returns 5 / 8 = 0.625.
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
    // Written as a negation so that a NaN total also yields 0, like an empty figure.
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
        // Records and tubes pair by index; pairs set before the tubes run out stay set.
        if (i >= toDraw.size()) {
            engine().log("GetAllReference: " + object().name() + " has fewer tubes than records");
            return;
        }
        if (scripts[i]) scripts[i]->currentSpline = toDraw[i];
    }
}

}  // namespace qs
