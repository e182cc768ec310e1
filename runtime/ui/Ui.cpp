#include <algorithm>

#include "platform/ui.h"

#include "platform/engine.h"

namespace qs {

void Canvas::awake() { engine().track(this); }
void Canvas::onDestroy() { engine().untrack(this); }

float Canvas::scale() const {
    Vec2 s = engine().screenSize();
    float sx = s.x / referenceResolution->x, sy = s.y / referenceResolution->y;
    float k = std::min(sx, sy);
    return k > 0 ? k : 1;
}

Rect Canvas::rectInUnits() const {
    Vec2 s = engine().screenSize();
    float k = scale();
    return {0, 0, s.x / k, s.y / k};
}

Canvas* UiElement::canvas() const { return object().getInParent<Canvas>(); }

namespace {

// An element's rectangle inside its parent's frame.
Rect placeIn(const UiElement& e, Rect parent) {
    float ax0 = parent.x + parent.w * e.anchorMin->x, ay0 = parent.y + parent.h * e.anchorMin->y;
    float ax1 = parent.x + parent.w * e.anchorMax->x, ay1 = parent.y + parent.h * e.anchorMax->y;
    float w = (ax1 - ax0) + e.sizeDelta->x, h = (ay1 - ay0) + e.sizeDelta->y;
    float px = ax0 + (ax1 - ax0) * e.pivot->x + e.anchoredPosition->x;
    float py = ay0 + (ay1 - ay0) * e.pivot->y + e.anchoredPosition->y;
    return {px - w * e.pivot->x, py - h * e.pivot->y, w, h};
}

// The frame the elements on `o` are placed in: the nearest ancestor element's rectangle, else
// the nearest ancestor canvas, else the canvas on `o` itself.
Rect frameOf(const SceneObject& o) {
    for (SceneObject* a = o.parent(); a; a = a->parent()) {
        if (auto* e = a->get<UiElement>()) return e->rectInUnits();
        if (auto* c = a->get<Canvas>()) return c->rectInUnits();
    }
    if (auto* c = o.get<Canvas>()) return c->rectInUnits();
    return {0, 0, 0, 0};
}

}  // namespace

Rect UiElement::rectInUnits() const { return placeIn(*this, frameOf(object())); }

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

// The topmost hit at or below `o`, an object active in the hierarchy: graphics are drawn in
// hierarchy order, so the last one holding p wins. The walk carries what screenRect() would
// look up above each element (the frame it is placed in and the nearest canvas's scale), so
// every rectangle is placed once, as screenRect() places it.
void hitBelow(SceneObject& o, Vec2 p, Rect frame, float k, Graphic*& top) {
    // A behaviour has one Behaviour base, so it is an element or a canvas, never both.
    const Canvas* canvas = nullptr;
    const UiElement* element = nullptr;
    for (auto& b : o.behaviours()) {
        if (b->destroyed()) continue;
        if (auto* e = behaviourCast<UiElement>(b.get())) {
            if (!element) element = e;
        } else if (!canvas) {
            canvas = behaviourCast<Canvas>(b.get());
        }
    }
    if (canvas) k = canvas->scale();
    if (element)  // every graphic is an element
        for (auto& b : o.behaviours())
            if (auto* g = behaviourCast<Graphic>(b.get()))
                if (g->isActiveAndEnabled() && g->raycastTarget) {
                    Rect r = placeIn(*g, frame);
                    if (Rect{r.x * k, r.y * k, r.w * k, r.h * k}.contains(p)) top = g;
                }
    if (o.children().empty()) return;
    Rect inner = frame;
    if (element)
        inner = placeIn(*element, frame);
    else if (canvas)
        inner = canvas->rectInUnits();
    for (SceneObject* c : o.children())
        if (c->activeSelf() && !c->destroyed()) hitBelow(*c, p, inner, k, top);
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
    for (Canvas* c : canvases)
        if (c->object().activeInHierarchy()) {
            SceneObject& root = c->object();
            hitBelow(root, p, frameOf(root), 1, top);
        }
    return top;
}

bool pointerOverUi(Engine& engine) {
    const Vec2 p = engine.input().pointerPosition();
    const std::uint64_t key = engine.shapeKey();
    Engine::PointerMemo& memo = engine.pointerMemo();
    if (key != 0 && memo.key == key && memo.at == p) return memo.over;
    const bool over = uiHit(engine, p) != nullptr;
    memo = {key, p, over};
    return over;
}

}  // namespace qs
