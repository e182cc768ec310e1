#pragma once
// Keeps the solved figure in view with the completion card: while the completion panel shows,
// the card goes below the figure or beside it, whichever leaves the figure more room on this
// screen, and the camera moves and widens (never narrows) so the whole figure fits the rest of
// the free area. The screen's layout stops placing the camera from then on; the scene reloads
// for the next level.
#include <functional>
#include <vector>

#include "content/ScreenLayout.h"
#include "platform/math.h"
#include "platform/objects.h"

namespace qs {

class Camera;
class Tube;
class UiElement;

// Where the card and the figure go, in canvas units (origin lower left).
struct WinPlacement {
    Rect card;
    Rect figure;
    bool beside = false;
};

// `free` is the area between the top band and the banner strip, `safe` the safe area, `card` the
// card's size, `figure` the figure's size in world units.
WinPlacement placeWin(const Rect& free, const Rect& safe, Vec2 card, Vec2 figure);

class WinView : public Behaviour {
public:
    LevelScreenLayoutBehaviour* layout = nullptr;
    SceneObject* panel = nullptr;  // the completion panel
    UiElement* card = nullptr;     // its card
    float referenceWorldHeight = 10;
    std::function<std::vector<Tube*>()> tubes;  // the figure shown

    void update() override;
    const WinPlacement& placement() const { return placement_; }

private:
    bool shown_ = false;
    Camera* camera_ = nullptr;
    Vec2 lastScreen_{-1, -1};
    Vec2 placedAt_{};
    float playHeight_ = 0;  // the camera's height while playing
    WinPlacement placement_;
};

}  // namespace qs
