/*
 * Grows texts from a recorded set of positions, box sizes and fonts, not from their current
 * values, so repeated passes do not compound. Recording also finds the smallest font and forces a
 * pass; later passes do nothing until the screen size or its layout traits change.
 */
#include "content/LegibleTexts.h"

#include <algorithm>

#include "content/ScreenLayout.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace qs {

void LegibleTexts::record() {
    homes_.clear();
    smallest_ = 0;
    auto walk = [&](SceneObject& o, auto& self) -> void {
        for (auto& b : o.behaviours())
            if (auto* t = dynamic_cast<Text*>(b.get())) {
                homes_.push_back({t, t->anchoredPosition, t->sizeDelta, t->fontSize});
                if (t->fontSize > 0) smallest_ = smallest_ > 0 ? std::min(smallest_, t->fontSize.get()) : t->fontSize.get();
            }
        for (SceneObject* c : o.children()) self(*c, self);
    };
    for (SceneObject* c : object().children()) walk(*c, walk);
    apply(true);
}

void LegibleTexts::apply(bool force) {
    Engine& e = engine();
    const Vec2 screen = e.screenSize();
    const ScreenTraits& t = e.screenTraits();
    if (!force && screen == lastScreen_ && sameLayout(t, lastTraits_)) return;
    lastScreen_ = screen;
    lastTraits_ = t;
    const Canvas* canvas = object().getInParent<Canvas>();
    const float scale = canvas ? canvas->scale() : 1;
    if (!(scale > 0)) return;
    const float minText = kMinSmallTextDp * t.pixelsPerDp / scale;
    growth_ = smallest_ > 0 ? std::max(1.0f, minText / smallest_) : 1;
    const float top = t.insetTop / scale, bottom = t.insetBottom / scale;
    for (const Home& h : homes_) {
        Text& x = *h.text;
        float shift = 0;
        if (x.anchorMin->y == 1 && x.anchorMax->y == 1) shift = -top;
        if (x.anchorMin->y == 0 && x.anchorMax->y == 0) shift = bottom;
        // Position and size grow by the same factor; the inset is added afterwards, unscaled. With
        // a minimum of 30 and a smallest font of 20 growth is 1.5, so a top text at y -40 under an
        // inset of 50 lands at -60 - 50 = -110.
        x.anchoredPosition = {h.position.x * growth_, h.position.y * growth_ + shift};
        x.sizeDelta = {h.size.x * growth_, h.size.y * growth_};
        x.fontSize = h.font * growth_;
    }
}

}  // namespace qs
