#pragma once
// Keeps the canvas's reference layout for the world too: on a screen narrower than the reference
// aspect, the camera shows more height so the reference width still fits (the canvas does the
// same, fitting the smaller ratio). Runs before each frame so input and drawing agree.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/objects.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

// The world height to show for an authored height on a screen of this size.
float fittedWorldHeight(float authoredHeight, Vec2 screen, Vec2 reference);

class CameraFit {
public:
    // Adjusts every camera of the scene to the engine's screen size. The game may set a camera's
    // height itself; a value the fit did not write is taken as the new authored height. The
    // scene's cameras and canvas are looked up again only when the scene changed shape.
    void apply(Engine& engine);

private:
    std::uint64_t scene_ = 0;  // Engine::sceneVersion of the lists below
    std::vector<Camera*> cameras_;
    const Canvas* canvas_ = nullptr;  // whose reference resolution the world fits
    struct Entry {
        Camera* camera;
        std::shared_ptr<Lifetime> life;
        float authored;
        float written;
    };
    std::vector<Entry> entries_;
};

}  // namespace qs
