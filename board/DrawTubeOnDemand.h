#pragma once
// Draws the current tube under the finger and decides when it is complete; then declares the
// figure won, or fails the stroke when the tube leads into a dead end.
#include <vector>

#include "platform/objects.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

class selectNearestJoint;
class refScript;
class LevelScript;

class DrawTubeOnDemand : public Behaviour {
public:
    Tube* _tube = nullptr;           // the current tube; none when idle
    Tube* _tube_previous = nullptr;  // the last completed tube (or the stroke's first)
    selectNearestJoint* nearTube = nullptr;
    refScript* _tube_previous_refScript = nullptr;
    bool _previousWasFront = false;  // the last completed tube was drawn forward
    refScript* tempRefScript = nullptr;  // record of _tube
    std::vector<Tube*> splinescheck;     // every tube; the win test reads it
    SplineProjector* projector = nullptr;
    LevelScript* scriptLevel = nullptr;  // set at start
    bool front = false;    // drawn forward: clip from 0 to the finger
    bool reverse = false;  // drawn backward: clip from the finger to 1
    std::vector<Image*> localuis;  // set at start: LevelManager::uis
    bool once = false;             // the current tube's direction is fixed
    // Drawn share of the current tube from its start, followed along the tube from frame to
    // frame (on a loop it moves on across the seam instead of jumping, so it may leave 0..100).
    float percentage = 0;
    bool startNextfrom1 = false;   // direction for the next delay() once firstTap is set
    bool isWorking = false;
    bool winCheck = false;  // every tube is complete
    bool isloose = false;   // working flag of the dead-end test
    bool firstTap = false;  // the stroke has had a completion or a switch
    bool firstCheck = false;  // at least one tube completed in this stroke
    // The current stroke has already failed (or none has started): a release changes nothing.
    bool tapingCheck = true;

    void start() override;
    void update() override;

    // Fixes the direction of the current tube.
    void delay();
    void changePrevious();
    // The reset after a failed stroke.
    void levelFailed();

private:
    void complete(bool forward, float total);
    void setUiRaycast(bool on);
    void showPencil();
    void drawingSound(bool on);
    void resetState();
    void measure(Tube& measured, float share);
    double shownPoint() const;
    static bool isLoop(const Tube& t);

    Tube* followed_ = nullptr;    // the tube `percentage` follows
    float touchedPercent_ = -1;   // where the finger first touched the stroke's first tube
    float seamTouch_ = -1;        // a first touch on a loop's seam, until the finger moves off it
};

}  // namespace qs
