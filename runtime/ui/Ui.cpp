#include <algorithm>

#include "platform/ui.h"

namespace qs {

float Canvas::scale() const {
    Vec2 s = engine().screenSize();
    float sx = s.x / referenceResolution.x, sy = s.y / referenceResolution.y;
    float k = std::min(sx, sy);
    return k > 0 ? k : 1;
}

Rect Canvas::rectInUnits() const {
    Vec2 s = engine().screenSize();
    float k = scale();
    return {0, 0, s.x / k, s.y / k};
}

Canvas* UiElement::canvas() const { return object().getInParent<Canvas>(); }

Rect UiElement::rectInUnits() const {
    // The parent frame is the nearest ancestor element, else the canvas.
    Rect parent{0, 0, 0, 0};
    bool found = false;
    for (SceneObject* o = object().parent(); o && !found; o = o->parent()) {
        if (auto* e = o->get<UiElement>()) {
            parent = e->rectInUnits();
            found = true;
        } else if (auto* c = o->get<Canvas>()) {
            parent = c->rectInUnits();
            found = true;
        }
    }
    if (!found)
        if (auto* c = object().get<Canvas>()) parent = c->rectInUnits();
    float ax0 = parent.x + parent.w * anchorMin.x, ay0 = parent.y + parent.h * anchorMin.y;
    float ax1 = parent.x + parent.w * anchorMax.x, ay1 = parent.y + parent.h * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect UiElement::screenRect() const {
    Canvas* c = canvas();
    float k = c ? c->scale() : 1;
    Rect r = rectInUnits();
    return {r.x * k, r.y * k, r.w * k, r.h * k};
}

int Button::addListener(std::function<void()> fn) {
    int id = nextId_++;
    listeners_.push_back({id, {}, std::move(fn)});
    return id;
}

void Button::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& l) { return l.id == id; }),
                     listeners_.end());
}

void Button::removeKey(const Key& k) {
    // Like a listener list, removing takes away one registration (the last one added).
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (it->key.target && it->key == k) {
            listeners_.erase(std::next(it).base());
            return;
        }
}

void Button::click() {
    // A listener may add or remove listeners; run the ones present when the click came.
    auto snapshot = listeners_;
    auto life = lifetime();
    for (auto& l : snapshot) {
        if (!life->alive) return;
        l.fn();
    }
}

namespace {

void collectGraphics(SceneObject& o, std::vector<Graphic*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& b : o.behaviours())
        if (auto* g = behaviourCast<Graphic>(b.get()))
            if (g->isActiveAndEnabled()) out.push_back(g);
    for (SceneObject* c : o.children()) collectGraphics(*c, out);
}

}  // namespace

Graphic* uiHit(Engine& engine, Vec2 p) {
    // Canvases draw in sort order, each in hierarchy order; the last graphic drawn is on top.
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.tracked<Canvas>())
        if (c->isActiveAndEnabled() && (!c->object().parent() || !c->object().parent()->getInParent<Canvas>()))
            canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    Graphic* top = nullptr;
    for (Canvas* c : canvases) {
        std::vector<Graphic*> gs;
        collectGraphics(c->object(), gs);
        for (Graphic* g : gs)
            if (g->raycastTarget && g->screenRect().contains(p)) top = g;
    }
    return top;
}

bool pointerOverUi(Engine& engine) { return uiHit(engine, engine.input().pointerPosition()) != nullptr; }

}  // namespace qs
