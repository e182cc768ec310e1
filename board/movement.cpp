/*
 * While the pointer is held, objectToMove is placed at the pointer's world point with z forced to
 * 0, whatever depth it had before.
 */
#include "board/movement.h"
#include "platform/engine.h"

namespace qs {

void movement::start() { mainCamera = Camera::main(engine()); }

void movement::update() {
    const Input& in = engine().input();
    if (!in.pointerHeld() || !objectToMove || !mainCamera) return;
    Vec2 p = in.pointerPosition();
    screenPosition = {p.x, p.y, 0};
    Vec3 world = mainCamera->screenToWorld(p);
    world.z = 0;
    objectToMove->setPosition(world);
}

}  // namespace qs
