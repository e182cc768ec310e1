#pragma once
// Holds what building a shape from drawn points would need; it builds nothing yet.
#include <vector>

#include "board/alt/SplineShape.h"
#include "platform/objects.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/splines.h"

namespace qs {

class ShapeBuilder : public Behaviour {
public:
    SplineShape shape;
    SceneObject* nodesParent = nullptr;
    SceneObject* splinesParent = nullptr;
    float nodeBundlingDistanceThreshold = 0;
    int sampleRate = 0;
    float thickness = 0;
    Material material;
    int extrudeSideCount = 0;
    std::vector<JunctionNode*> createdNodes;

    // Never adds a point: always false.
    bool TryAddingPointOnNode(Vec3 point);
    // Shows nothing: always false.
    bool ShowShapeProps();
};

}  // namespace qs
