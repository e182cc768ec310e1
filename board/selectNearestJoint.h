#pragma once
// The stroke controller: fails the stroke when the finger lifts or a second finger lands,
// colours the figure on a win or a failure, resets it after a failure, and (nearest) decides
// whether the tube under the finger becomes the tube being drawn.
#include <vector>

#include "platform/objects.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

class DrawTubeOnDemand;
class cloesethit;
class refScript;
class LevelScript;
class LevelManager;
class ShakeObjectBehaviour;

class selectNearestJoint : public Behaviour {
public:
    SplineProjector* proj = nullptr;       // pointed at each tube entered
    DrawTubeOnDemand* _tube = nullptr;     // the drawing controller
    DrawTubeOnDemand* drawScript = nullptr;  // the same, used for its reset
    std::vector<MeshRenderer*> splines;    // every tube's renderer
    std::vector<Tube*> splinestoDraw;      // every tube, in the order of splines
    std::vector<Tube*> splinescheck;       // every tube, in the order of splines
    Material red;    // the figure after a failure
    Material green;  // the figure after a win
    // Set at start:
    cloesethit* moveScrit = nullptr;
    bool islevelCompleted = false;
    std::vector<Image*> localuis;
    SceneObject* hint = nullptr;
    ShakeObjectBehaviour* mainCamera = nullptr;
    LevelScript* scriptLevel = nullptr;
    LevelManager* levelmanger = nullptr;
    // The record of the last candidate tube.
    refScript* tRefScript = nullptr;

    void start() override;
    void update() override;

    // The junction rules, for the tube under the finger.
    void nearest(Collider* shape);
    void gameComplete();
    void gamefailed();
    // The reset, 0.5 s after a failure.
    void delay();

    // True from a failure until its reset has run; presses are ignored meanwhile, so a new
    // stroke is never wiped by the reset of the one before.
    bool resetPending() const { return resetPending_; }

    static constexpr float kResetDelay = 0.5f;

private:
    void failStroke();
    void enterCandidate(refScript* r, bool comingFromOne);
    void switchToCandidate(refScript* r, bool comingFromOne);
    void wipeCurrent();
    int characterSkin() const;
    bool resetPending_ = false;
};

}  // namespace qs
