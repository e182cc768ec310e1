/*
 * Collects pointers to what a frame shows by walking the scene tree depth first, then puts sprites
 * and canvases into drawing order. The walk drops every canvas into the back list, and
 * orderDrawList splits that list at sort order 0, so gatherDrawList has to end with it.
 * orderDrawList can also be run alone on an older list, since it reads the present orders and
 * depths through the pointers. movesWithTime looks over a finished list for anything the clock
 * alone would change.
 */
#include "backends/gl/DrawList.h"
#include "platform/engine.h"

#include <algorithm>

namespace qs {

namespace {

struct Walker {
    DrawList& list;
    // Canvases in the order the walk meets them. visit hands down an index into this vector and
    // not a pointer, because push_back may move the elements.
    std::vector<DrawList::CanvasItems> canvases;

    void visit(SceneObject& o, int canvas) {
        // Returning here leaves out the whole subtree, so children of an inactive object are not
        // listed even if they are active themselves.
        if (!o.activeSelf() || o.destroyed()) return;
        // An object with a canvas starts its own UI tree (none when that canvas is disabled).
        for (const auto& b : o.behaviours())
            if (const auto* c = behaviourCast<const Canvas>(b.get()); c && !c->destroyed()) {
                // A disabled canvas still cuts its subtree off from the outer canvas, so the
                // images and texts below it are not drawn there instead. Tubes and sprites below
                // it are gathered all the same.
                canvas = -1;
                if (c->enabled()) {
                    canvas = static_cast<int>(canvases.size());
                    canvases.push_back({c, {}});
                }
                break;
            }
        for (const auto& b : o.behaviours()) {
            Behaviour* x = b.get();
            if (x->destroyed()) continue;
            if (const auto* t = behaviourCast<const Tube>(x)) {
                if (!t->enabled()) continue;
                list.tubes.push_back(t);
                // The tube is in both lists then; the material step of the renderer decides
                // whether it shows.
                if (const auto* look = o.get<MeshRenderer>(); look && !look->enabled()) list.hiddenTubes.push_back(t);
            } else if (const auto* s = behaviourCast<const SpriteRenderer>(x)) {
                if (s->enabled()) (s->order >= 0 ? list.frontSprites : list.backSprites).push_back(s);
            } else if (const auto* l = behaviourCast<const LineRenderer>(x)) {
                if (l->enabled()) list.lines.push_back(l);
            } else if (const auto* e = behaviourCast<const ParticleEffect>(x)) {
                // Listed even when disabled, so movesWithTime has to test enabled() itself.
                list.effects.push_back(e);
            } else if (const auto* a = behaviourCast<const Animator>(x)) {
                if (a->enabled()) list.animators = true;
            } else if (canvas >= 0 && x->enabled()) {
                auto& items = canvases[static_cast<std::size_t>(canvas)].items;
                if (const auto* img = behaviourCast<const Image>(x))
                    items.push_back({DrawList::UiItem::Image, img});
                else if (const auto* txt = behaviourCast<const Text>(x))
                    items.push_back({DrawList::UiItem::Text, txt});
                else if (const auto* sl = behaviourCast<const Slider>(x))
                    items.push_back({DrawList::UiItem::Slider, sl});
            }
        }
        // Children come after their parent's own pieces, so within one canvas they are drawn over
        // it.
        for (SceneObject* c : o.children()) visit(*c, canvas);
    }
};

}  // namespace

DrawList gatherDrawList(Engine& engine) {
    DrawList list;
    Walker w{list, {}};
    list.camera = Camera::main(engine);
    for (SceneObject* r : engine.roots()) w.visit(*r, -1);
    list.backCanvases = std::move(w.canvases);
    orderDrawList(list);
    return list;
}

void orderDrawList(DrawList& list) {
    // Canvases by sort order (hierarchy order among equals), split at 0.
    auto& back = list.backCanvases;
    auto& front = list.frontCanvases;
    auto bySortOrder = [](const DrawList::CanvasItems& a, const DrawList::CanvasItems& b) {
        return a.canvas->sortOrder < b.canvas->sortOrder;
    };
    bool sorted = std::is_sorted(back.begin(), back.end(), bySortOrder) &&
                  std::is_sorted(front.begin(), front.end(), bySortOrder) &&
                  (back.empty() || back.back().canvas->sortOrder < 0) &&
                  (front.empty() || front.front().canvas->sortOrder >= 0);
    // Fresh from the walk all canvases are in back: sort orders 2, -1, 0 fail the test, are sorted
    // to -1, 0, 2, and end as back {-1} and front {0, 2}.
    if (!sorted) {
        // Front canvases were gathered after back ones of equal order only if they came later
        // in the hierarchy, so merging keeps hierarchy order among equals.
        std::vector<DrawList::CanvasItems> all;
        all.reserve(back.size() + front.size());
        std::move(back.begin(), back.end(), std::back_inserter(all));
        std::move(front.begin(), front.end(), std::back_inserter(all));
        back.clear();
        front.clear();
        std::stable_sort(all.begin(), all.end(), bySortOrder);
        for (auto& c : all) (c.canvas->sortOrder >= 0 ? front : back).push_back(std::move(c));
    }
    // Sprites of one order: the farther first. An order that changed sign moves the sprite.
    auto byOrder = [](const SpriteRenderer* a, const SpriteRenderer* b) {
        if (a->order != b->order) return a->order < b->order;
        // Larger z is farther away, so of two sprites with order 3 at z 5 and z 1 the one at 5 is
        // drawn first and the other covers it.
        return a->object().position().z > b->object().position().z;
    };
    auto& bs = list.backSprites;
    auto& fs = list.frontSprites;
    if (std::any_of(bs.begin(), bs.end(), [](const SpriteRenderer* s) { return s->order >= 0; }) ||
        std::any_of(fs.begin(), fs.end(), [](const SpriteRenderer* s) { return s->order < 0; })) {
        std::vector<const SpriteRenderer*> all(bs);
        all.insert(all.end(), fs.begin(), fs.end());
        bs.clear();
        fs.clear();
        for (const SpriteRenderer* s : all) (s->order >= 0 ? fs : bs).push_back(s);
    }
    std::stable_sort(bs.begin(), bs.end(), byOrder);
    std::stable_sort(fs.begin(), fs.end(), byOrder);
}

bool movesWithTime(const DrawList& list) {
    if (list.animators) return true;
    // A burst effect does not count here, nor does a stream with rate 0.
    for (const ParticleEffect* e : list.effects)
        if (e->enabled() && !e->burst && e->rate > 0) return true;
    return false;
}

}  // namespace qs
