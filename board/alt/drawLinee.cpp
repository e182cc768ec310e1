#include "board/alt/drawLinee.h"

#include <limits>

#include "platform/engine.h"
#include "platform/physics.h"

namespace qs {

void drawLinee::start() {
    if (!baseSpline || !drawingSpline) engine().log("Assign both BaseSpline and DrawingSpline components.");
    if (!cam) cam = Camera::main(engine());
    if (!cam) engine().log("drawLinee: no camera to cast the pointer from; nothing is drawn");
    if (sampleFrequency < 1)
        engine().log("drawLinee: sampleFrequency " + std::to_string(sampleFrequency) +
                     " is below 1; the base spline is sampled at its two ends");
}

int drawLinee::samples() const { return sampleFrequency < 1 ? 1 : sampleFrequency; }

void drawLinee::update() {
    const Input& in = engine().input();
    // Without both splines there is nothing to draw on or into.
    if (baseSpline && drawingSpline) {
        // A press and a release can fall in one frame: the stroke then starts and ends at once.
        if (in.pointerPressed()) startStroke();
        if (in.pointerReleased())
            isDrawing = false;
        else if (!in.pointerPressed() && isDrawing)
            drawAlongSpline();
    }
    if (in.keyPressed(Key::Space)) cancelDrawing();
}

void drawLinee::startStroke() {
    positions.clear();
    isDrawing = true;
    // One tube per stroke: the previous stroke's tube would only repeat the same spline, and the
    // previous stroke's points would otherwise trail behind the new ones.
    if (Tube* old = _tube.get()) engine().destroy(*old);
    drawingSpline->spline.setPoints({});
    Tube& tube = drawingSpline->object().add<Tube>();
    tube.spline = drawingSpline->spline;
    tube.radius = kStrokeTubeSize;
    _tube = tube.weak<Tube>();
}

void drawLinee::drawAlongSpline() {
    if (!cam) return;
    RaycastHit hit;
    if (!raycast(engine(), cam->screenRay(engine().input().pointerPosition()), hit)) return;
    Vec3 snapped = snapToBase(hit.point);
    if (!positions.empty() && distance(snapped, positions.back()) <= pointSpacing) return;
    positions.push_back(snapped);
    int index = static_cast<int>(positions.size()) - 1;
    if (drawingSpline->spline.pointCount() <= index) drawingSpline->spline.setPointCount(index + 1);
    drawingSpline->setWorldPoint(index, snapped);
    if (Tube* tube = _tube.get()) tube->spline = drawingSpline->spline;
}

void drawLinee::cancelDrawing() {
    isDrawing = false;
    positions.clear();
}

Vec3 drawLinee::snapToBase(Vec3 target) const {
    Vec3 best{};
    if (!baseSpline) return best;
    float bestDistance = std::numeric_limits<float>::infinity();
    int n = samples();
    for (int i = 0; i <= n; ++i) {
        Vec3 p = baseSpline->worldPosition(static_cast<double>(i) / n);
        float d = distance(p, target);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace qs
