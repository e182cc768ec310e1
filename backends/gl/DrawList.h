#pragma once
// What one frame draws, gathered in a single walk of the scene: the main camera, world sprites,
// tubes, lines, particle effects and the canvases with their images, texts and sliders, in the
// order the renderer draws them. The list holds the scene's pieces, not their values (the
// renderer reads those when it draws), so it stays right for as long as the scene keeps its shape
// (Engine::sceneVersion): the shell gathers it again only then, and tells a changed picture by
// pictureVersion() (platform/watched.h).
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
        bool operator==(const UiItem&) const = default;
    };
    struct CanvasItems {
        const Canvas* canvas;
        std::vector<UiItem> items;  // hierarchy order
        bool operator==(const CanvasItems&) const = default;
    };

    const Camera* camera = nullptr;
    std::vector<const SpriteRenderer*> backSprites, frontSprites;  // order < 0, order >= 0
    // Enabled tubes with their look (if any) enabled, in tree order; one showing nothing (an empty
    // clip range) draws nothing.
    std::vector<const Tube*> tubes;
    // Listed tubes whose look (MeshRenderer) is switched off: they draw nothing. Kept so that a
    // list gathered after such a switch differs from the one before.
    std::vector<const Tube*> hiddenTubes;
    std::vector<const LineRenderer*> lines;  // enabled; fewer than two points draw nothing
    std::vector<const ParticleEffect*> effects;  // on active objects
    std::vector<CanvasItems> backCanvases, frontCanvases;  // by sort order
    // An enabled animator on an active object: its motion changes the picture with time alone.
    bool animators = false;

    bool operator==(const DrawList&) const = default;
};

// Gathers the frame in one walk over the active objects, in drawing order.
DrawList gatherDrawList(Engine& engine);
// Puts sprites and canvases back in drawing order after their order or depth changed (values
// a list gathered earlier does not follow by itself).
void orderDrawList(DrawList& list);
// Something on screen moves with time alone (an enabled animator, an emitting particle
// stream): such frames are always drawn.
bool movesWithTime(const DrawList& list);

}  // namespace qs
