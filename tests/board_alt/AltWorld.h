#pragma once
// A scene with an orthographic main camera, driven by a headless backend, with pointer helpers
// in world coordinates (converted to screen pixels through the camera).
#include <string>

#include "backends/headless/HeadlessBackend.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace qs {

struct AltWorld {
    Engine engine;
    HeadlessBackend backend{engine};
    Camera* camera = nullptr;

    explicit AltWorld(bool withCamera = true) {
        if (!withCamera) return;
        SceneObject& c = engine.create("Main Camera");
        c.setTag("MainCamera");
        camera = &c.add<Camera>();
    }
    Vec2 screen(Vec3 world) const { return camera ? camera->worldToScreen(world) : Vec2{world.x, world.y}; }
    void press(Vec3 w) { backend.press(screen(w)); }
    void moveTo(Vec3 w) { backend.moveTo(screen(w)); }
    void release() { backend.release(); }
    int logCount(const std::string& part) {
        int n = 0;
        for (const auto& l : engine.log().lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace qs
