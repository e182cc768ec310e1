#include "backends/gl/DrawList.h"
#include "platform/engine.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qs {

namespace {

// FNV-1a over the bytes of what is drawn.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(Vec2 v) { add(v.x), add(v.y); }
    void add(Vec3 v) { add(v.x), add(v.y), add(v.z); }
    void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(Rect r) { add(r.x), add(r.y), add(r.w), add(r.h); }
};

struct Walker {
    DrawList& list;
    Digest d;
    std::vector<DrawList::CanvasItems> canvases;

    void visit(const SceneObject& o, int canvas) {
        if (!o.activeSelf() || o.destroyed()) return;
        // An object with a canvas starts its own UI tree (none when that canvas is disabled).
        for (const auto& b : o.behaviours())
            if (const auto* c = dynamic_cast<const Canvas*>(b.get()); c && !c->destroyed()) {
                canvas = -1;
                if (c->enabled()) {
                    canvas = static_cast<int>(canvases.size());
                    canvases.push_back({c, {}});
                    d.add('C'), d.add(c->sortOrder), d.add(c->scale()), d.add(c);
                }
                break;
            }
        bool objectHasButton = false;
        const Button* button = nullptr;
        for (const auto& b : o.behaviours()) {
            const Behaviour* x = b.get();
            if (x->destroyed()) continue;
            if (const auto* a = dynamic_cast<const Animator*>(x)) {
                if (a->enabled()) list.animating = true;
            } else if (const auto* bt = dynamic_cast<const Button*>(x); bt && !button) {
                button = bt;
                objectHasButton = true;
            }
        }
        for (const auto& b : o.behaviours()) {
            const Behaviour* x = b.get();
            if (x->destroyed()) continue;
            if (const auto* t = dynamic_cast<const Tube*>(x)) {
                if (!t->enabled() || t->showsNothing()) continue;
                list.tubes.push_back(t);
                d.add('T'), d.add(t), d.add(t->spline.version()), d.add(t->clipFrom()), d.add(t->clipTo());
                d.add(t->radius), d.add(t->sides), d.add(o.position());
                if (const auto* mr = o.get<MeshRenderer>()) d.add(mr->enabled()), d.add(mr->material.color), d.add(mr->material.shine);
            } else if (const auto* s = dynamic_cast<const SpriteRenderer*>(x)) {
                if (!s->enabled()) continue;
                (s->order >= 0 ? list.frontSprites : list.backSprites).push_back(s);
                d.add('S'), d.add(s->sprite), d.add(s->color), d.add(s->size), d.add(s->order), d.add(o.position());
            } else if (const auto* l = dynamic_cast<const LineRenderer*>(x)) {
                if (!l->enabled() || l->points.size() < 2) continue;
                list.lines.push_back(l);
                d.add('L'), d.add(l->width), d.add(l->material.color), d.add(l->points.size());
                for (Vec3 p : l->points) d.add(p);
            } else if (const auto* e = dynamic_cast<const ParticleEffect*>(x)) {
                list.effects.push_back(e);
                if (e->enabled() && !e->burst && e->rate > 0) list.animating = true;
                d.add('P'), d.add(e), d.add(e->enabled());
            } else if (canvas >= 0) {
                if (!x->enabled()) continue;
                auto& items = canvases[static_cast<std::size_t>(canvas)].items;
                if (const auto* img = dynamic_cast<const Image*>(x)) {
                    items.push_back({DrawList::UiItem::Image, img});
                    d.add('I'), d.add(img->screenRect()), d.add(img->color), d.add(img->sprite), d.add(img->fillAmount);
                    d.add(objectHasButton && !button->interactable);
                } else if (const auto* txt = dynamic_cast<const Text*>(x)) {
                    items.push_back({DrawList::UiItem::Text, txt});
                    d.add('X'), d.add(txt->screenRect()), d.add(txt->color), d.add(txt->text), d.add(txt->fontSize);
                    d.add(txt->align);
                } else if (const auto* sl = dynamic_cast<const Slider*>(x)) {
                    items.push_back({DrawList::UiItem::Slider, sl});
                    d.add('B'), d.add(sl->screenRect()), d.add(sl->value()), d.add(sl->minValue), d.add(sl->maxValue);
                    d.add(sl->fillColor), d.add(sl->backColor);
                }
            }
        }
        for (const SceneObject* c : o.children()) visit(*c, canvas);
        d.add('^');
    }
};

}  // namespace

DrawList gatherDrawList(Engine& engine) {
    DrawList list;
    Walker w{list, {}, {}};
    w.d.add(engine.screenSize());
    list.camera = Camera::main(engine);
    if (list.camera) {
        w.d.add(list.camera->object().position()), w.d.add(list.camera->worldHeight), w.d.add(list.camera->background);
    }
    for (SceneObject* r : engine.roots()) w.visit(*r, -1);
    std::stable_sort(w.canvases.begin(), w.canvases.end(),
                     [](const DrawList::CanvasItems& a, const DrawList::CanvasItems& b) {
                         return a.canvas->sortOrder < b.canvas->sortOrder;
                     });
    for (auto& c : w.canvases) (c.canvas->sortOrder >= 0 ? list.frontCanvases : list.backCanvases).push_back(std::move(c));
    // Sprites of one order: the farther first.
    auto byOrder = [](const SpriteRenderer* a, const SpriteRenderer* b) {
        if (a->order != b->order) return a->order < b->order;
        return a->object().position().z > b->object().position().z;
    };
    std::stable_sort(list.backSprites.begin(), list.backSprites.end(), byOrder);
    std::stable_sort(list.frontSprites.begin(), list.frontSprites.end(), byOrder);
    list.digest = w.d.h;
    return list;
}

}  // namespace qs
