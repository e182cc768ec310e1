/*
 * Raises each camera's world height on narrow screens, working from the height the game set so
 * that calling it every frame does not compound.
 */
#include "backends/gl/CameraFit.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui.h"

namespace qs {

float fittedWorldHeight(float authoredHeight, Vec2 screen, Vec2 reference) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return authoredHeight;
    float aspect = screen.x / screen.y, refAspect = reference.x / reference.y;
    // A 1080x2400 screen has aspect 0.45 against 0.5625 for 1080x1920, so the height grows by
    // 1.25; a wider screen keeps factor 1.
    return authoredHeight * std::max(1.0f, refAspect / aspect);
}

void CameraFit::apply(Engine& engine) {
    if (engine.sceneVersion() != scene_) {
        scene_ = engine.sceneVersion();
        canvas_ = engine.findBehaviour<Canvas>();
        cameras_ = engine.findBehaviours<Camera>(true);
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.life->alive; }),
                       entries_.end());
    }
    const Vec2 reference = canvas_ ? canvas_->referenceResolution.get() : kReferenceScreen;
    for (Camera* cam : cameras_) {
        // Comparing the lifetime as well as the pointer keeps a new camera at a reused address
        // from taking over old heights.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [cam](const Entry& e) { return e.camera == cam && e.life == cam->lifetime(); });
        if (it == entries_.end()) {
            entries_.push_back({cam, cam->lifetime(), cam->worldHeight, cam->worldHeight});
            it = entries_.end() - 1;
        } else if (cam->worldHeight != it->written) {
            it->authored = cam->worldHeight;
        }
        it->written = fittedWorldHeight(it->authored, engine.screenSize(), reference);
        cam->worldHeight = it->written;
    }
}

}  // namespace qs
