#pragma once
// What the level controller reads from the figure it copies: the hint player, the spline
// projector the pencil follows and the tubes whose material the line skin sets. The figure's
// root behaviour (board's LevelScript) carries it, so the controller needs nothing from board/.
#include <vector>

#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

class LevelFigure {
public:
    virtual ~LevelFigure() = default;

    SceneObject* hints = nullptr;      // the figure's hint player
    SceneObject* projector = nullptr;  // the spline projector's object, found at start
    std::vector<Tube*> toDraw;         // the figure's tubes
};

}  // namespace qs
