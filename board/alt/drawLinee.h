#pragma once
// Free drawing snapped to a base spline: while the finger is down, each point under it that hits
// a collider is moved to the nearest sample of the base spline and appended to the drawing
// spline, which a tube created for the stroke shows.
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/splines.h"

namespace qs {

class drawLinee : public Behaviour {
public:
    // Thickness of the tube that shows a stroke.
    static constexpr float kStrokeTubeSize = 1.1f;

    // A spline placed in a scene lives in a tube: these name the tubes whose splines are used.
    Tube* baseSpline = nullptr;
    Tube* drawingSpline = nullptr;
    Camera* cam = nullptr;
    float pointSpacing = 0.1f;
    int sampleFrequency = 100;
    std::vector<Vec3> positions;  // world points of the current stroke
    bool isDrawing = false;
    Weak<Tube> _tube;  // the tube showing the current stroke

    void start() override;
    void update() override;

    // Stops the stroke and forgets its points; update() calls it when the space key is pressed.
    void cancelDrawing();
    // The sample of baseSpline (at percents i / sampleFrequency) nearest to `target`.
    Vec3 snapToBase(Vec3 target) const;

private:
    void startStroke();
    void drawAlongSpline();
    int samples() const;
};

}  // namespace qs
