/*
 * Remembers a group of interface elements as built and writes scaled copies back on demand.
 * record() must run while the elements still hold their built values; apply() computes from those
 * stored homes, so repeated calls do not compound. The free functions pick the scale: neededScale
 * turns the smallest control and font into a factor, and chooseArrangement finds a card shape that
 * can be shown at it.
 */
#include "content/ScaledTree.h"

#include <algorithm>

#include "platform/ui.h"

namespace qs {

namespace {

// Zero or less means "none so far", so (0, 24) and (30, 24) both give 24.
float smallerPositive(float a, float b) { return a <= 0 ? b : (b <= 0 ? a : std::min(a, b)); }

}  // namespace

void ScaledTree::record(SceneObject& root) {
    homes_.clear();
    smallestControl_ = smallestFont_ = 0;
    auto walk = [&](SceneObject& o, bool direct, auto& self) -> void {
        for (auto& b : o.behaviours()) {
            auto* e = dynamic_cast<UiElement*>(b.get());
            if (!e) continue;
            auto* t = dynamic_cast<Text*>(e);
            homes_.push_back({e, t, direct, o.name(), e->anchorMin, e->anchorMax, e->anchoredPosition, e->sizeDelta,
                              t ? t->fontSize.get() : 0.0f});
            if (t && !t->text.empty()) smallestFont_ = smallerPositive(smallestFont_, t->fontSize);
            // A placed control; stretched ones take their parent's size, which is counted there.
            if (dynamic_cast<Button*>(e) && e->anchorMin->x == e->anchorMax->x && e->anchorMin->y == e->anchorMax->y)
                smallestControl_ = smallerPositive(smallestControl_, std::min(e->sizeDelta->x, e->sizeDelta->y));
        }
        for (SceneObject* c : o.children()) self(*c, false, self);
    };
    for (SceneObject* c : root.children()) walk(*c, true, walk);
}

void ScaledTree::apply(float k, float minFont, const CardArrangement* arrangement) {
    for (const Home& h : homes_) {
        Vec2 anchorMin = h.anchorMin, anchorMax = h.anchorMax, position = h.position, size = h.size;
        float font = h.fontSize;
        if (arrangement && h.direct) {
            for (const ChildPlace& p : arrangement->children) {
                if (p.name != h.name) continue;
                anchorMin = anchorMax = p.anchor;
                position = p.position;
                if (p.size.x > 0 && p.size.y > 0) {
                    // The font follows the tighter side: a 200 x 100 child placed at 100 x 80 gets
                    // min(0.5, 0.8) = half its font.
                    font *= std::min(p.size.x / h.size.x, p.size.y / h.size.y);
                    size = p.size;
                }
            }
        }
        h.element->anchorMin = anchorMin;
        h.element->anchorMax = anchorMax;
        h.element->anchoredPosition = {position.x * k, position.y * k};
        h.element->sizeDelta = {size.x * k, size.y * k};
        if (h.text) h.text->fontSize = std::max(font * k, minFont);
    }
}

float neededScale(float smallestControl, float smallestFont, float minTouch, float minText) {
    float k = 1;
    if (smallestControl > 0) k = std::max(k, minTouch / smallestControl);
    if (smallestFont > 0) k = std::max(k, minText / smallestFont);
    return k;
}

CardChoice chooseArrangement(const std::vector<Vec2>& sizes, float need, Vec2 room) {
    CardChoice best;
    float bestFit = -1;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Vec2 s = sizes[i];
        if (!(s.x > 0 && s.y > 0)) continue;
        const float fit = std::max(0.0f, std::min(room.x / s.x, room.y / s.y));
        // List order is preference. With need 1.5 and room 600 x 400, a 500 x 300 card fits only
        // at 1.2, so a 300 x 250 one (fit 1.6) is taken, at 1.5.
        if (fit >= need) return {i, need};
        if (fit > bestFit) {
            bestFit = fit;
            best = {i, fit};
        }
    }
    // No size was positive: the first arrangement is kept at the scale asked for.
    if (bestFit < 0) return {0, need};
    return best;
}

}  // namespace qs
