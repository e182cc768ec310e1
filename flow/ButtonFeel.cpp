/*
 * Polls the pointer each frame and darkens the image while a press that began on this interactable
 * button, or on one of its child objects, is still over it. The click sound hangs on the button's
 * own listener instead.
 */
#include "flow/ButtonFeel.h"
#include "platform/engine.h"

namespace qs {

namespace {
bool within(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
}  // namespace

void ButtonFeel::awake() {
    image_ = object().get<Image>();
    if (Button* b = object().get<Button>())
        b->addListener([this] {
            if (click) click->playOneShot("click");
        });
}

void ButtonFeel::show(bool down) {
    // Repeated calls must not reach the shading: a second pass would save the darkened colour as
    // the resting one.
    if (down == pressed_ || !image_) {
        pressed_ = down;
        return;
    }
    if (down) {
        rest_ = image_->color;
        image_->color = {rest_.r * pressedShade, rest_.g * pressedShade, rest_.b * pressedShade, rest_.a};
    } else {
        image_->color = rest_;
    }
    pressed_ = down;
}

void ButtonFeel::update() {
    const Input& in = engine().input();
    if (!in.pointerHeld() && !pressed_) {
        began_ = false;
        return;
    }
    auto over = [&] {
        Graphic* g = uiHit(engine(), in.pointerPosition());
        return g && within(&g->object(), object());
    };
    if (in.pointerPressed()) {
        Button* b = object().get<Button>();
        began_ = b && b->interactable && over();
    }
    // Sliding off restores the colour, and sliding back darkens it again.
    show(began_ && in.pointerHeld() && over());
    if (!in.pointerHeld()) began_ = false;
}

void ButtonFeel::onDisable() {
    show(false);
    began_ = false;
}

}  // namespace qs
