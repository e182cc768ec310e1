#pragma once
// The surface that would take pointer events for drawing over a shape; it ignores them.
#include "platform/objects.h"
#include "platform/math.h"

namespace qs {

class DrawOverShapeInputSurface : public Behaviour {
public:
    void onPointerDown(Vec2 /*screen*/) {}
    void onDrag(Vec2 /*screen*/) {}
    void onPointerUp(Vec2 /*screen*/) {}
};

}  // namespace qs
