#include <algorithm>

#include "platform/render.h"

#include "platform/engine.h"

namespace qs {

namespace {
// Screen rays start this far in front of the plane z = 0 so that a sweep with a radius of a few
// units never starts inside a tube. The picture does not depend on it: the view is orthographic.
constexpr float kRayStartDepth = 100;

Vec2 usableScreen(const Engine& engine) {
    Vec2 s = engine.screenSize();
    return {std::max(1.0f, s.x), std::max(1.0f, s.y)};
}
}  // namespace

float Camera::worldWidth() const {
    Vec2 s = usableScreen(engine());
    return worldHeight * s.x / s.y;
}

Vec3 Camera::screenToWorld(Vec2 screen) const {
    Vec2 s = usableScreen(engine());
    float scale = worldHeight / s.y;
    Vec3 c = object().position();
    return {c.x + (screen.x - s.x / 2) * scale, c.y + (screen.y - s.y / 2) * scale, 0};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    Vec2 s = usableScreen(engine());
    float scale = worldHeight > 0 ? s.y / worldHeight : 0;
    Vec3 c = object().position();
    return {s.x / 2 + (world.x - c.x) * scale, s.y / 2 + (world.y - c.y) * scale};
}

Ray Camera::screenRay(Vec2 screen) const {
    Vec3 p = screenToWorld(screen);
    return {{p.x, p.y, -kRayStartDepth}, {0, 0, 1}};
}

void Camera::awake() { engine().track(this); }
void Camera::onDestroy() { engine().untrack(this); }

Camera* Camera::main(Engine& engine) {
    for (Camera* c : engine.tracked<Camera>())
        if (c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace qs
