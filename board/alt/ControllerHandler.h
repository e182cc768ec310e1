#pragma once
// Nearest-node selection: on a press, finds the node nearest the finger and the nodes clustered
// around it. A standalone drawing aid; nothing on the puzzle's main path reads it.
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace qs {

class ControllerHandler : public Behaviour {
public:
    // "No node found yet": the distance a real node must beat.
    static constexpr float kNoDistance = 5000;

    int _closestIndex = -1;
    float _shortestDistance = kNoDistance;
    bool _isDragStart = false;
    Weak<Camera> _mainCamera;
    bool _isLineComplete = false;
    bool isSectionA = true;
    // The nearest node's index first, then the indices of the nodes close to it.
    std::vector<int> nearbyIndexes;
    // Screen depth of the pointer's world point; the orthographic camera maps every depth onto
    // the same x and y, so it only completes the mapped point.
    float cameraZDepth = 0;
    float closeDistanceThreshold = 0.5f;
    std::vector<Collider*> nodeDataArray;
    float autoCompleteRange = 0.9f;
    SceneObject* sphere = nullptr;

    void start() override;
    void update() override;

    // Picks the node nearest to `world` and gathers the nodes within closeDistanceThreshold of it.
    void CalculateAllClosestPoints(Vec3 world);
    // The point nearest to `world` on the polyline through `points`; the origin with fewer than
    // two points.
    static Vec3 ClosestPointOnBSpline(const std::vector<Vec3>& points, Vec3 world);

private:
    void clearSelection();
};

}  // namespace qs
