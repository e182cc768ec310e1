#pragma once
// The root of a level figure: its tubes, records and junction nodes, and the running measure of
// how much of the figure the current stroke has drawn, shown on the level's progress slider.
#include <vector>

#include "flow/LevelFigure.h"
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

class refScript;

// hints, projector and toDraw come from LevelFigure.
class LevelScript : public Behaviour, public LevelFigure {
public:
    SceneObject* controller = nullptr;  // the figure's controller object; nothing reads it
    SceneObject* Hand = nullptr;        // tutorial hand hidden at the first press; may be absent
    std::vector<SceneObject*> nodes;    // every junction-node object of the figure
    std::vector<refScript*> scripts;    // tube records; scripts[i] describes toDraw[i]

    float totalLength = 0;
    float distanceTraveled = 0;
    float previousFillingLineLength = 0;  // tubes completed in this stroke
    float previousCompletedLength = 0;    // length of the tube whose completion was counted last
    bool isPreviousLineCompleted = false;
    bool isAlreadyFilled = false;  // not used
    // The tube whose completion was counted last, when the reporter named it.
    const Tube* previousCompletedTube = nullptr;

    void start() override;
    void update() override;

    // Sums the full length of every tube.
    void getlength();
    // Reports the drawn length of the current tube and that tube's full length; both equal on
    // completion. Naming the tube lets a tube of exactly the same length as the one completed
    // just before it be counted; without it, equal lengths are taken for the same tube.
    void UpdateProgress(float drawingLineLength, float totalLineLength, const Tube* tube = nullptr);
    // A failed stroke: the count starts again from nothing.
    void levelFailed();
    // Authoring: each record's currentSpline becomes the tube of the same index.
    void GetAllReference();

    // The drawn share of the figure, 0..1 (0 for a figure without length).
    float fill() const;
};

}  // namespace qs
