/*
 * Both methods ignore the builder's members and simply return false.
 */
#include "board/alt/ShapeBuilder.h"

namespace qs {

bool ShapeBuilder::TryAddingPointOnNode(Vec3 /*point*/) { return false; }

bool ShapeBuilder::ShowShapeProps() { return false; }

}  // namespace qs
