/*
 * A press turns the pointer into a world point at z = 0, picks the nearest entry of nodeDataArray
 * and collects that node's close neighbours; the release empties the selection again. The stored
 * indices refer to nodeDataArray, so they hold only while that array keeps its order.
 * ClosestPointOnBSpline is a static helper that touches none of this state.
 */
#include "board/alt/ControllerHandler.h"
#include "platform/engine.h"

#include <cstdio>
#include <limits>

namespace qs {

namespace {

std::string formatNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace

void ControllerHandler::start() {
    Camera* cam = Camera::main(engine());
    _mainCamera = cam ? cam->weak<Camera>() : Weak<Camera>();
    clearSelection();
}

void ControllerHandler::clearSelection() {
    _closestIndex = -1;
    _shortestDistance = kNoDistance;
    nearbyIndexes.clear();
}

void ControllerHandler::update() {
    const Input& in = engine().input();
    if (in.pointerPressed()) {
        if (Camera* cam = _mainCamera.get()) {
            Vec2 p = in.pointerPosition();
            Vec3 w = cam->screenToWorld(p);
            w.z = 0;
            CalculateAllClosestPoints(w);
        } else {
            engine().log("ControllerHandler: no main camera, press ignored");
        }
        _isDragStart = true;
    }
    // Tested after the press, so a press and release within one frame end with no selection.
    if (in.pointerReleased()) {
        clearSelection();
        _isLineComplete = false;
        _isDragStart = false;
    }
    // While dragging nothing follows the finger yet, so the drag's world point is not needed.
}

void ControllerHandler::CalculateAllClosestPoints(Vec3 world) {
    clearSelection();
    for (std::size_t i = 0; i < nodeDataArray.size(); ++i) {
        if (!nodeDataArray[i]) continue;
        float d = distance(world, nodeDataArray[i]->object().position());
        // The comparison is strict: of equally near nodes the lowest index wins, and a node
        // exactly kNoDistance away is not taken.
        if (_shortestDistance > d) {
            _shortestDistance = d;
            _closestIndex = static_cast<int>(i);
        }
    }
    _isLineComplete = false;
    // An empty array, or nodes all out of reach, leaves nothing to gather around.
    if (_closestIndex < 0) {
        engine().log("ControllerHandler: no node within " + formatNumber(kNoDistance) + " units of " +
                     formatNumber(world.x) + ", " + formatNumber(world.y));
        return;
    }
    nearbyIndexes.push_back(_closestIndex);
    Collider* closest = nodeDataArray[static_cast<std::size_t>(_closestIndex)];
    engine().log("Shortest Distance: " + formatNumber(_shortestDistance) + " index: " +
                 std::to_string(_closestIndex) + " name: " + closest->object().name() + " (Collider)");
    Vec3 centre = closest->object().position();
    for (std::size_t i = 0; i < nodeDataArray.size(); ++i) {
        if (static_cast<int>(i) == _closestIndex || !nodeDataArray[i]) continue;
        // Measured from the chosen node, not from the finger: with the default threshold of 0.5, a
        // node 0.4 away is listed and one at exactly 0.5 is not.
        if (distance(nodeDataArray[i]->object().position(), centre) < closeDistanceThreshold)
            nearbyIndexes.push_back(static_cast<int>(i));
    }
}

Vec3 ControllerHandler::ClosestPointOnBSpline(const std::vector<Vec3>& points, Vec3 world) {
    Vec3 best{};
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Vec3 a = points[i], b = points[i + 1];
        float len = length(b - a);
        // A segment too short to divide by gets a zero direction, so t becomes 0 and the candidate
        // is its start point.
        Vec3 u = len > 0.00001f ? (b - a) / len : Vec3{};
        float t = dot(world - a, u);
        // Keeps the projection on the segment: from (0,0) to (4,0), a target at (6,3) gives t = 6,
        // cut to 4, so the candidate is the end point.
        t = t < 0 ? 0 : (t > len ? len : t);
        Vec3 candidate = a + u * t;
        float d = distance(candidate, world);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

}  // namespace qs
