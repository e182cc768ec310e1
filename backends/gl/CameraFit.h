#pragma once
// Keeps the canvas's reference layout for the world too: on a screen narrower than the reference
// aspect, the camera shows more height so the reference width still fits (the canvas does the
// same, fitting the smaller ratio). Runs before each frame so input and drawing agree.
#include <memory>
#include <vector>

#include "platform/objects.h"
#include "platform/render.h"

namespace qs {

// The world height to show for an authored height on a screen of this size.
float fittedWorldHeight(float authoredHeight, Vec2 screen, Vec2 reference);

class CameraFit {
public:
    // Adjusts every camera of the scene to the engine's screen size. The game may set a camera's
    // height itself; a value the fit did not write is taken as the new authored height.
    void apply(Engine& engine);

private:
    struct Entry {
        Camera* camera;
        std::shared_ptr<Lifetime> life;
        float authored;
        float written;
    };
    std::vector<Entry> entries_;
};

}  // namespace qs
