#pragma once
// What one frame draws, gathered in a single walk of the scene: the main camera, world sprites,
// tubes, lines, particle effects and the canvases with their images, texts and sliders, in the
// order the renderer draws them. The walk also folds every property the renderer reads into a
// digest: two frames with the same digest draw the same picture, so a frame whose digest equals
// the last drawn one need not be drawn (unless something animates with time).
#include <cstdint>
#include <vector>

#include "platform/objects.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

struct DrawList {
    struct UiItem {
        enum Kind { Image, Text, Slider } kind;
        const Behaviour* item;
    };
    struct CanvasItems {
        const Canvas* canvas;
        std::vector<UiItem> items;  // hierarchy order
    };

    const Camera* camera = nullptr;
    std::vector<const SpriteRenderer*> backSprites, frontSprites;  // order < 0, order >= 0
    std::vector<const Tube*> tubes;  // enabled, showing something, tree order
    std::vector<const LineRenderer*> lines;
    std::vector<const ParticleEffect*> effects;  // on active objects
    std::vector<CanvasItems> backCanvases, frontCanvases;  // by sort order
    // Something on screen moves with time alone (an enabled animator on an active object, an
    // emitting particle stream): such frames are always drawn.
    bool animating = false;
    std::uint64_t digest = 0;
};

// Gathers the frame in one walk over the active objects.
DrawList gatherDrawList(Engine& engine);

}  // namespace qs
