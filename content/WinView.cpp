#include "content/WinView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

namespace {
constexpr float kMargin = 24;    // canvas units between the card, the figure and the area's edges
constexpr float kFigureFill = 0.9f;  // of its area the figure may take
constexpr float kTubeRadius = 0.25f;  // world units around the tubes' centre lines
constexpr int kSamples = 16;          // points per tube for its bounds

float fitScale(const Rect& area, Vec2 figure) {
    if (area.w <= 0 || area.h <= 0) return 0;
    return std::min(area.w / std::max(figure.x, 1e-3f), area.h / std::max(figure.y, 1e-3f));
}
}  // namespace

WinPlacement placeWin(const Rect& free, const Rect& safe, Vec2 card, Vec2 figure) {
    const float m = kMargin;
    WinPlacement below;
    // The margin under the card gives way before the card leaves the free area.
    below.card = {free.x + (free.w - card.x) / 2, free.y + std::clamp(free.h - card.y, 0.0f, m), card.x, card.y};
    below.figure = {free.x + m, below.card.y + card.y + m, free.w - 2 * m, free.h - card.y - 3 * m};
    WinPlacement beside;
    beside.beside = true;
    // A card taller than the free area (one grown to the touch minimum on a small screen on its
    // side) reaches over the top band's side instead of over the figure.
    const Rect& column = card.y <= free.h ? free : safe;
    beside.card = {free.x + free.w - m - card.x, column.y + (column.h - card.y) / 2, card.x, card.y};
    beside.figure = {free.x + m, free.y + m, free.w - card.x - 3 * m, free.h - 2 * m};
    const bool belowFits = card.y + 2 * m <= free.h;
    if (card.y > safe.h) return below;
    return !belowFits || fitScale(beside.figure, figure) > fitScale(below.figure, figure) ? beside : below;
}

void WinView::update() {
    if (!panel || !card || !layout) return;
    if (!panel->activeInHierarchy()) return;
    Camera* camera = layout->camera;
    if (!shown_) {
        shown_ = true;
        if (!camera) return;
        camera_ = camera;
        playHeight_ = camera->worldHeight;
        // From now on this view places the camera.
        layout->camera = nullptr;
    }
    const Vec2 screen = engine().screenSize();
    // Placed again when the screen changes or the layout has put the card back.
    if (screen == lastScreen_ && card->anchoredPosition == placedAt_) return;
    lastScreen_ = screen;
    const LevelScreenLayout& l = layout->current();

    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Tube* t : tubes ? tubes() : std::vector<Tube*>{}) {
        if (!t) continue;
        for (int k = 0; k <= kSamples; ++k) {
            Vec3 p = t->worldPosition(static_cast<double>(k) / kSamples);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    const bool figure = lo.x <= hi.x;
    const Vec2 size = figure ? Vec2{hi.x - lo.x + 2 * kTubeRadius, hi.y - lo.y + 2 * kTubeRadius} : Vec2{1, 1};
    placement_ = placeWin(l.freeArea, l.safe, card->sizeDelta, size);

    // The card's centre where the placement wants it, its anchors left as built.
    const Vec2 centre = placement_.card.center();
    const Vec2 anchorMin = card->anchorMin, pivot = card->pivot, cardSize = card->sizeDelta;
    card->anchoredPosition = Vec2{centre.x - anchorMin.x * l.canvas.x - (0.5f - pivot.x) * cardSize.x,
                                  centre.y - anchorMin.y * l.canvas.y - (0.5f - pivot.y) * cardSize.y};
    placedAt_ = card->anchoredPosition;
    if (!camera_ || !figure || l.canvas.y <= 0) return;

    // Canvas units per world unit: small enough for the figure to fit, never larger than in play.
    const float play = l.canvas.y / std::max(playHeight_, 1e-3f);
    const float units = std::min(play, kFigureFill * fitScale(placement_.figure, size));
    if (!(units > 0)) return;
    const float height = l.canvas.y / units;
    // A backend that widens the camera for narrow screens applies the same factor to what is
    // written here as it did to the authored height.
    camera_->worldHeight = height * referenceWorldHeight / std::max(playHeight_, 1e-3f);
    const float unitsToWorld = height / l.canvas.y;
    const Vec2 want = placement_.figure.center();
    const Vec2 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    const Vec3 p = camera_->object().position();
    camera_->object().setPosition({mid.x - (want.x - l.canvas.x / 2) * unitsToWorld,
                                   mid.y - (want.y - l.canvas.y / 2) * unitsToWorld, p.z});
}

}  // namespace qs
