/*
 * Turns the screen size, insets and pixel density into places for the level screen's buttons,
 * rows, bottom items, panel cards and camera. layoutLevelScreen and placePanelItem are plain
 * geometry in canvas units, with y pointing up. The behaviour's apply() records the built values
 * on its first call and later rewrites the elements from them when the screen or its traits
 * change. The functions at the end fill the behaviour's lists by object name, which has to happen
 * before that first call. arrangeCard and keepTopBandInView search panelItems, so
 * keepPanelsInSafeArea must run before them.
 */
#include "content/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/ShakeObjectBehaviour.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

namespace {

constexpr float kEdge = 25;       // from the safe area's edge to the nearest control
constexpr float kGap = 30;        // between buttons of one group
constexpr float kMiddleGap = 40;  // between a button group and the rows between them
// Width reserved for the rows when there are none to measure.
constexpr float kDefaultBand = 700;

Rect around(Vec2 centre, float w, float h) { return {centre.x - w / 2, centre.y - h / 2, w, h}; }

}  // namespace

// The steps build on each other: button size, button places, rows, grown controls, pictures pushed
// aside, and last the free area, which needs the final lower edge of the rows.
LevelScreenLayout layoutLevelScreen(Vec2 screen, const ScreenTraits& traits, const std::vector<BandItem>& band,
                                    Vec2 reference) {
    LevelScreenLayout l;
    // At least one pixel each way keeps the scale above zero, since later steps divide by it.
    screen = {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
    // The canvas fits the reference inside the screen and then covers all of it.
    l.scale = std::min(screen.x / reference.x, screen.y / reference.y);
    // For a 1000 x 2000 reference on a 1500 x 2000 screen the scale is min(1.5, 1) = 1 and the
    // canvas 1500 x 2000, so the spare width becomes extra canvas.
    l.canvas = {screen.x / l.scale, screen.y / l.scale};
    const float left = traits.insetLeft / l.scale, right = traits.insetRight / l.scale;
    const float top = traits.insetTop / l.scale, bottom = traits.insetBottom / l.scale;
    // Insets arrive in pixels and are divided by the scale to match the canvas; insets larger than
    // the canvas give an empty rectangle, not a negative one.
    l.safe = {left, bottom, std::max(0.0f, l.canvas.x - left - right), std::max(0.0f, l.canvas.y - top - bottom)};
    const Rect& s = l.safe;
    const float safeTop = s.y + s.h;
    l.bottomShift = bottom;
    l.labelFontSize = std::max(kLabelFont, kMinTextDp * traits.pixelsPerDp / l.scale);

    // The rows under the buttons, as authored.
    float bandLeft = reference.x, bandRight = 0, bandTop = 0;
    for (const BandItem& item : band) {
        bandLeft = std::min(bandLeft, item.reference.x);
        bandRight = std::max(bandRight, item.reference.x + item.reference.w);
        bandTop = std::max(bandTop, item.reference.y + item.reference.h);
    }
    // Rows covering x 200 to 500 and 450 to 900 give 900 - 200 = 700.
    const float bandWidth = band.empty() ? kDefaultBand : bandRight - bandLeft;

    // Buttons keep their authored size unless that is under the smallest comfortable touch.
    const float minTouch = kMinTouchDp * traits.pixelsPerDp / l.scale;
    float b = std::max(kTopButton, minTouch);
    const float group = 3 * b + 2 * kGap;
    // Each side needs its edge, three buttons with two gaps, and the middle gap. With b = 100 that
    // is 25 + 360 + 40 = 425, so a 700 wide band needs 1550 units.
    l.oneRow = s.w >= 2 * (kEdge + group + kMiddleGap) + bandWidth;

    if (l.oneRow) {
        // Three buttons from each end of the top edge; the rows between them, moved up to the
        // top and centred on the safe area.
        const float rowCentre = safeTop - kEdge - b / 2;
        // Slots 0, 1, 2 run inward from the left and 5, 4, 3 inward from the right, so
        // left-to-right order matches the narrow layout. With b = 100 the centres lie 75, 205 and
        // 335 from the edge.
        for (int i = 0; i < 3; ++i) {
            float offset = kEdge + b / 2 + static_cast<float>(i) * (b + kGap);
            l.buttons[static_cast<std::size_t>(i)] = around({s.x + offset, rowCentre}, b, b);
            l.buttons[static_cast<std::size_t>(5 - i)] = around({s.x + s.w - offset, rowCentre}, b, b);
        }
        // The middle of the reference width lands on the middle of the safe area, so rows keep
        // their authored offsets from it; the highest row's top ends kEdge below the safe top.
        const Vec2 shift{s.x + s.w / 2 - reference.x / 2, safeTop - kEdge - bandTop};
        for (const BandItem& item : band) l.band.push_back({item.reference.x + shift.x, item.reference.y + shift.y,
                                                            item.reference.w, item.reference.h});
    } else {
        // One row across the top, evenly spread; squeezed on a very narrow screen, never under
        // the touch minimum. The rows below follow the top edge and their own anchors.
        const float pitch = s.w / 6;
        // Keeps 12 units between buttons where the minimum allows: a safe width of 720 gives a
        // pitch of 120, so b = 130 shrinks to 108. A larger minTouch wins over the spacing.
        if (pitch < b + 12) b = std::max(minTouch, pitch - 12);
        const float rowCentre = safeTop - kEdge - b / 2;
        for (int i = 0; i < 6; ++i)
            l.buttons[static_cast<std::size_t>(i)] = around({s.x + (static_cast<float>(i) + 0.5f) * pitch, rowCentre}, b, b);
        // Rows rise with the extra canvas height and sink by the top inset and by any button
        // growth. With 200 extra units, an inset of 60 and buttons 20 larger, dy is 120. Squeezed
        // buttons do not pull the rows up.
        const float dy = (l.canvas.y - reference.y) - top - std::max(0.0f, b - kTopButton);
        for (const BandItem& item : band) {
            float a = item.anchorX;
            // The anchor blends both edges: 0 moves by the left inset alone, 1 by the extra width
            // less the right inset, and 0.5 by half of each.
            float dx = a * (l.canvas.x - reference.x) + left * (1 - a) - right * a;
            l.band.push_back({item.reference.x + dx, item.reference.y + dy, item.reference.w, item.reference.h});
        }
    }
    // Controls among the rows grow to the touch minimum, kept inside the safe area and under
    // the buttons.
    for (std::size_t i = 0; i < band.size(); ++i) {
        if (!band[i].touch) continue;
        Rect& r = l.band[i];
        r = around(r.center(), std::max(r.w, minTouch), std::max(r.h, minTouch));
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow; a control wider than the safe area is pinned to its left edge.
        r.x = std::clamp(r.x, s.x, std::max(s.x, s.x + s.w - r.w));
        r.y = std::clamp(r.y, s.y, std::max(s.y, safeTop - kEdge - r.h));
        // Tested against the buttons in turn with the place r has by then; a control under a
        // button drops to 10 units below it.
        for (const Rect& button : l.buttons)
            if (r.x < button.x + button.w && button.x < r.x + r.w && r.y < button.y + button.h && button.y < r.y + r.h)
                r.y = button.y - kGap / 3 - r.h;
    }

    // Pictures and text a grown control now covers move right, clear of it; whatever they then
    // newly cover moves along, so the meter never sits under the how-to-play button.
    auto overlaps = [](const Rect& a, const Rect& c) {
        // Strict comparisons: rectangles that only share an edge do not overlap.
        return a.x < c.x + c.w && c.x < a.x + a.w && a.y < c.y + c.h && c.y < a.y + a.h;
    };
    // Taken after the controls grew but before anything is pushed, so pairs that already
    // overlapped can be told from new collisions.
    std::vector<Rect> authored = l.band;
    for (std::size_t i = 0; i < band.size(); ++i) {
        if (!band[i].touch) continue;
        std::vector<std::size_t> moved;
        for (std::size_t j = 0; j < band.size(); ++j) {
            if (band[j].touch || !overlaps(l.band[j], l.band[i])) continue;
            l.band[j].x = l.band[i].x + l.band[i].w + kGap / 3;
            moved.push_back(j);
        }
        // `moved` is a work list that grows during the loop, hence the index instead of an
        // iterator. An item enters it at most once per control, so the loop ends.
        for (std::size_t m = 0; m < moved.size(); ++m) {
            const Rect& pushed = l.band[moved[m]];
            for (std::size_t k = 0; k < band.size(); ++k) {
                if (band[k].touch || k == moved[m] || overlaps(authored[k], authored[moved[m]]) ||
                    !overlaps(l.band[k], pushed) || std::find(moved.begin(), moved.end(), k) != moved.end())
                    continue;
                // Pushes chain to the right: a control ending at 300 sends an 80 wide picture to
                // 310, and a row the picture now covers goes to 400.
                l.band[k].x = pushed.x + pushed.w + kGap / 3;
                moved.push_back(k);
            }
        }
    }

    float bandBottom = l.buttons[0].y;
    for (const Rect& r : l.band) bandBottom = std::min(bandBottom, r.y);
    bandBottom -= kEdge;
    // The banner strip sets the floor unless the rows reach down into it; then floor and ceiling
    // coincide and the area has no height, with its centre still just under the rows.
    const float freeBottom = std::min(s.y + kBannerStrip, bandBottom);
    l.freeArea = {s.x, freeBottom, s.w, std::max(0.0f, bandBottom - freeBottom)};
    return l;
}

// Moves an authored position and size to suit the insets, assuming a parent that covers the
// canvas. Stretched items, items wider than the safe area and ordinary ones are handled in that
// order.
PanelPlace placePanelItem(const LevelScreenLayout& l, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                          PanelPlace authored) {
    const Rect& s = l.safe;
    const float left = s.x, bottom = s.y;
    const float right = std::max(0.0f, l.canvas.x - s.x - s.w), top = std::max(0.0f, l.canvas.y - s.y - s.h);
    PanelPlace p = authored;
    const bool placed = anchorMin.x == anchorMax.x && anchorMin.y == anchorMax.y;
    if (!placed) {
        if (authored.size.x == 0 && authored.size.y == 0 && authored.position.x == 0 && authored.position.y == 0)
            return p;  // a full cover: dims and backgrounds reach the screen's edges
        // With bottom 40 and top 100 the height shrinks by 140 and the position drops by 30; for a
        // middle pivot that lifts the lower edge by 40 and lowers the upper edge by 100. The width
        // stays as authored.
        p.size.y = authored.size.y - (top + bottom);
        p.position.y = authored.position.y + (bottom - top) / 2;
        return p;
    }
    const Vec2 a = anchorMin;
    // The anchor decides whose inset counts: an item anchored left moves by the left inset, one
    // anchored in the centre by half the difference, which keeps it centred on the safe area.
    p.position.x += left * (1 - a.x) - right * a.x;
    p.position.y += bottom * (1 - a.y) - top * a.y;
    // Whole inside the safe area: the rectangle in canvas units, pushed back in if it sticks out.
    const Vec2 size = authored.size;
    if (size.x > s.w) {
        // A background strip: flush with an edge, it keeps covering up to that edge.
        const float edgeBelow = authored.position.y - pivot.y * size.y;
        // Both edges are measured from the anchor at the authored position, before the inset
        // shift, to tell whether the strip touched the screen's edge as built.
        const float edgeAbove = authored.position.y + (1 - pivot.y) * size.y;
        if (a.y == 0 && edgeBelow <= 0) {
            // The shift above already raised the strip. With a middle pivot and an inset of 40,
            // growing by 40 and dropping 20 puts the lower edge back where it was and leaves the
            // upper edge 40 higher. The top case mirrors this.
            p.size.y += bottom;
            p.position.y -= pivot.y * bottom;
        } else if (a.y == 1 && edgeAbove >= 0) {
            p.size.y += top;
            p.position.y += (1 - pivot.y) * top;
        }
        return p;
    }
    // Too tall to fit: only the inset shift applies, because the clamp below would get an upper
    // bound under its lower one.
    if (size.y > s.h) return p;
    float x = a.x * l.canvas.x + p.position.x - pivot.x * size.x;
    float y = a.y * l.canvas.y + p.position.y - pivot.y * size.y;
    // x and y are the lower left corner on the canvas, and only the correction is added to the
    // anchored position: a corner at 30 with the safe area starting at 50 adds 20.
    p.position.x += std::clamp(x, s.x, s.x + s.w - size.x) - x;
    p.position.y += std::clamp(y, s.y, s.y + s.h - size.y) - y;
    return p;
}

namespace {

// An element's rectangle at the reference shape, its parents stretched over the canvas.
Rect referenceRect(const UiElement& e, Vec2 reference) {
    // Uses anchorMin alone, so it suits elements whose two anchors coincide. The pivot term finds
    // the centre: a 100 wide element with pivot 0 has it 50 to the right of its anchored position.
    Vec2 anchor{e.anchorMin->x * reference.x, e.anchorMin->y * reference.y};
    Vec2 centre{anchor.x + e.anchoredPosition->x + (0.5f - e.pivot->x) * e.sizeDelta->x,
                anchor.y + e.anchoredPosition->y + (0.5f - e.pivot->y) * e.sizeDelta->y};
    return around(centre, e.sizeDelta->x, e.sizeDelta->y);
}

// With the anchors at the parent's lower left corner and a middle pivot, the rectangle's centre is
// the anchored position itself. This overwrites the authored anchors, so they must be recorded
// first.
void put(const std::vector<UiElement*>& list, const Rect& r) {
    for (UiElement* e : list) {
        e->anchorMin = e->anchorMax = {0, 0};
        e->pivot = {0.5f, 0.5f};
        e->anchoredPosition = r.center();
        e->sizeDelta = {r.w, r.h};
    }
}

}  // namespace

// Runs in three stages: record the built values once, rewrite the elements if the screen changed
// or `force` is set, then move the camera if that is due. The camera stage can be put off to a
// later call without repeating the others.
void LevelScreenLayoutBehaviour::apply(bool force) {
    const Vec2 reference = kReferenceScreen;
    if (!recorded_) {
        recorded_ = true;
        for (std::size_t i = 0; i < band.size(); ++i) {
            BandItem item;
            if (!band[i].empty()) {
                item.reference = referenceRect(*band[i].front(), reference);
                item.anchorX = band[i].front()->anchorMin->x;
            }
            // A bandTouch list shorter than the band means the remaining rows are not controls.
            item.touch = i < bandTouch.size() && bandTouch[i];
            bandHome_.push_back(item);
        }
        for (auto& list : bottom) {
            // Only y and size are kept, since x is not changed for bottom items.
            bottomHome_.push_back(list.empty() ? 0 : list.front()->anchoredPosition->y);
            bottomSize_.push_back(list.empty() ? Vec2{} : list.front()->sizeDelta.get());
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].empty()) continue;
            buttonTrees_[i].record(buttons[i].front()->object());
            buttonHome_[i] = buttons[i].front()->sizeDelta->x;
        }
        // ScaledTree::record leaves out the root's own elements, so a font on the item itself is
        // saved separately; 0 means it has no text.
        auto ownFont = [](const std::vector<UiElement*>& list) {
            for (UiElement* e : list)
                if (auto* t = dynamic_cast<Text*>(e)) return t->fontSize.get();
            return 0.0f;
        };
        for (auto& list : band) {
            // Added even for an empty list, so the index stays the same as in `band`.
            bandTrees_.emplace_back();
            if (!list.empty()) bandTrees_.back().record(list.front()->object());
            bandFont_.push_back(ownFont(list));
        }
        for (auto& list : bottom) {
            bottomTrees_.emplace_back();
            if (!list.empty()) bottomTrees_.back().record(list.front()->object());
            bottomFont_.push_back(ownFont(list));
        }
        for (auto& list : panelItems) {
            panelHome_.emplace_back();
            if (list.empty()) continue;
            PanelHome& h = panelHome_.back();
            h.position = list.front()->anchoredPosition;
            h.size = list.front()->sizeDelta;
            h.font = ownFont(list);
            // A card that is itself a button is missing from its tree for the same reason, so its
            // smaller side is kept here.
            for (UiElement* e : list)
                if (dynamic_cast<Button*>(e)) h.control = std::min(e->sizeDelta->x, e->sizeDelta->y);
            const UiElement& f = *list.front();
            // Only placed items scale; the stretched ones (a scrolling viewport) keep their content.
            if (f.anchorMin->x == f.anchorMax->x && f.anchorMin->y == f.anchorMax->y) h.tree.record(f.object());
        }
        // The same rows laid out at the reference size with default traits: the baseline the
        // camera offset is measured against.
        reference_ = layoutLevelScreen(reference, {}, bandHome_, reference);
    }
    Vec2 screen = engine().screenSize();
    const ScreenTraits& traits = engine().screenTraits();
    bool changed = force || !(screen == lastScreen_) || !sameLayout(traits, lastTraits_);
    if (changed) {
        lastScreen_ = screen;
        lastTraits_ = traits;
        layout_ = layoutLevelScreen(screen, traits, bandHome_, reference);
        // Canvas units per density-independent pixel: the touch and text minimums in units.
        const float unitsPerDp = traits.pixelsPerDp / layout_.scale;
        const float minTouch = kMinTouchDp * unitsPerDp, minText = kMinSmallTextDp * unitsPerDp;
        auto minFont = [](float a, float b) { return a <= 0 ? b : (b <= 0 ? a : std::min(a, b)); };
        auto setFont = [](const std::vector<UiElement*>& list, float font) {
            for (UiElement* e : list)
                if (auto* t = dynamic_cast<Text*>(e)) t->fontSize = font;
        };
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            put(buttons[i], layout_.buttons[i]);
            // The insides follow the button: one built 100 wide and laid out at 130 scales them by
            // 1.3. A width of 0 gives nothing to scale from.
            if (buttonHome_[i] > 0) buttonTrees_[i].apply(layout_.buttons[i].w / buttonHome_[i], minText);
        }
        for (std::size_t i = 0; i < band.size() && i < layout_.band.size(); ++i) {
            // Controls were grown by the layout and their insides follow; pictures and texts grow
            // around their centre until their smallest text is legible.
            Rect r = layout_.band[i];
            // A control 60 wide that grew to 90 gives 1.5. For the others the control size is
            // passed as 0, so text alone decides, and the scale does not go below 1.
            float k = bandHome_[i].touch && bandHome_[i].reference.w > 0
                          ? r.w / bandHome_[i].reference.w
                          : neededScale(0, minFont(bandFont_[i], bandTrees_[i].smallestFont()), 0, minText);
            if (!bandHome_[i].touch) r = around(r.center(), r.w * k, r.h * k);
            put(band[i], r);
            if (bandFont_[i] > 0) setFont(band[i], std::max(bandFont_[i] * k, minText));
            bandTrees_[i].apply(k, minText);
        }
        for (std::size_t i = 0; i < bottom.size(); ++i) {
            const float k = neededScale(0, minFont(bottomFont_[i], bottomTrees_[i].smallestFont()), 0, minText);
            for (UiElement* e : bottom[i]) {
                // Rebuilt from the recorded y, so the lift over the bottom inset is not added
                // again on each change.
                e->anchoredPosition.edit()->y = bottomHome_[i] + layout_.bottomShift;
                e->sizeDelta = {bottomSize_[i].x * k, bottomSize_[i].y * k};
            }
            if (bottomFont_[i] > 0) setFont(bottom[i], std::max(bottomFont_[i] * k, minText));
            bottomTrees_[i].apply(k, minText);
        }
        const Vec2 room{std::max(0.0f, layout_.safe.w - 2 * kPanelMargin), std::max(0.0f, layout_.safe.h - 2 * kPanelMargin)};
        // Panels that leave the top band in view keep their card between it and the banner strip
        // when it fits there at the size it needs; otherwise the touch minimum wins.
        const float bandLow = layout_.safe.y + kBannerStrip, bandHigh = layout_.freeArea.y + layout_.freeArea.h;
        const Vec2 underBand{room.x, std::max(0.0f, bandHigh - bandLow - 2 * kPanelMargin)};
        for (std::size_t i = 0; i < panelItems.size() && i < panelHome_.size(); ++i) {
            PanelHome& h = panelHome_[i];
            Vec2 size = h.size;
            // Items with no recorded insides, button or text of their own keep their built size
            // and are only positioned.
            if (!h.tree.empty() || h.control > 0 || h.font > 0) {
                const float need = neededScale(minFont(h.control, h.tree.smallestControl()),
                                               minFont(h.font, h.tree.smallestFont()), minTouch, minText);
                // Entry 0 is the card as built, so choice n stands for arrangement n - 1 in the
                // list.
                std::vector<Vec2> sizes{h.size};
                const std::vector<CardArrangement>* others =
                    i < panelArrangements.size() ? &panelArrangements[i] : nullptr;
                if (others)
                    for (const CardArrangement& a : *others) sizes.push_back(a.size);
                // Backgrounds wider than the screen are never grown.
                const bool band = i < panelKeepsBand.size() && panelKeepsBand[i];
                CardChoice choice = h.size.x > layout_.canvas.x ? CardChoice{} : chooseArrangement(sizes, need, band ? underBand : room);
                if (band && choice.scale < need) choice = chooseArrangement(sizes, need, room);
                const CardArrangement* arrangement = choice.arrangement > 0 ? &(*others)[choice.arrangement - 1] : nullptr;
                // Called at scale 1 too, because that restores the built places after an earlier
                // pass used another scale or arrangement.
                h.tree.apply(choice.scale, minText, arrangement);
                size = {sizes[choice.arrangement].x * choice.scale, sizes[choice.arrangement].y * choice.scale};
                if (h.font > 0) setFont(panelItems[i], std::max(h.font * choice.scale, minText));
            }
            for (UiElement* e : panelItems[i]) {
                // Panel items keep their authored anchors and pivot, so these can be read from the
                // element; position and size come from the record.
                PanelPlace p = placePanelItem(layout_, e->anchorMin, e->anchorMax, e->pivot, {h.position, size});
                const bool placed = e->anchorMin->x == e->anchorMax->x && e->anchorMin->y == e->anchorMax->y;
                // Checked after the safe-area placement, which knows nothing of the top band. The
                // height test keeps the clamp's bounds in order; a taller card stays where it was
                // put.
                if (placed && i < panelKeepsBand.size() && panelKeepsBand[i] && p.size.y <= bandHigh - bandLow) {
                    const float y = e->anchorMin->y * layout_.canvas.y + p.position.y - e->pivot->y * p.size.y;
                    p.position.y += std::clamp(y, bandLow, bandHigh - p.size.y) - y;
                }
                e->anchoredPosition = p.position;
                e->sizeDelta = p.size;
            }
        }
        // Comes after the rows, so if the label is one of them, this size is the one that remains.
        if (label) label->fontSize = layout_.labelFontSize;
        cameraPending_ = true;
    }
    if (camera && camera->worldHeight != lastWorldHeight_) cameraPending_ = true;
    if (cameraPending_ && camera) {
        // Not during a shake: it returns the camera to where it started.
        auto* shake = camera->object().get<ShakeObjectBehaviour>();
        // cameraPending_ stays set, so a later call makes the move once the shake has ended.
        if (shake && shake->runningShakes() > 0) return;
        // Where the free area's centre is from the screen's middle, in world units: now, and at
        // the reference shape the figures were authored for. The camera moves by the difference.
        auto offset = [](const LevelScreenLayout& l, float worldHeight) {
            float unitsToWorld = worldHeight / l.canvas.y;
            Vec2 c = l.freeArea.center();
            return Vec2{(c.x - l.canvas.x / 2) * unitsToWorld, (c.y - l.canvas.y / 2) * unitsToWorld};
        };
        // A free area centred 100 units above the middle of a 2000 unit canvas, at world height
        // 10, is 0.5 world units up.
        Vec2 now = offset(layout_, camera->worldHeight), authored = offset(reference_, referenceWorldHeight);
        Vec3 p = camera->object().position();
        // Set outright instead of added to the current x and y, so repeated calls do not drift.
        // Moving the camera down makes the figure appear higher, hence authored minus now.
        camera->object().setPosition({authored.x - now.x, authored.y - now.y, p.z});
        lastWorldHeight_ = camera->worldHeight;
        cameraPending_ = false;
    }
}

namespace {

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The root's own name is not tested; null means no match.
SceneObject* findUnder(SceneObject& root, const std::string& name) {
    for (SceneObject* c : root.children()) {
        if (c->name() == name) return c;
        if (SceneObject* f = findUnder(*c, name)) return f;
    }
    return nullptr;
}

std::vector<UiElement*> elementsOf(SceneObject& o) {
    std::vector<UiElement*> out;
    for (auto& b : o.behaviours())
        if (auto* e = dynamic_cast<UiElement*>(b.get())) out.push_back(e);
    return out;
}

bool stretched(const UiElement& e) {
    return e.anchorMin->x == 0 && e.anchorMin->y == 0 && e.anchorMax->x == 1 && e.anchorMax->y == 1;
}

}  // namespace

LevelScreenLayoutBehaviour& attachLevelScreenLayout(SceneObject& canvas, Camera* camera, const char* bandGroup,
                                                    std::initializer_list<const char*> buttonNames,
                                                    const char* labelName) {
    auto& layout = canvas.add<LevelScreenLayoutBehaviour>();
    std::vector<SceneObject*> buttonObjects;
    std::size_t i = 0;
    for (const char* name : buttonNames) {
        SceneObject* o = findUnder(canvas, name);
        if (o) buttonObjects.push_back(o);
        // The slot follows the position in the name list, and i advances for names not found too,
        // so a missing button leaves its slot empty without shifting the rest.
        if (o && i < layout.buttons.size()) layout.buttons[i] = elementsOf(*o);
        ++i;
    }
    if (SceneObject* label = findUnder(canvas, labelName)) layout.label = label->get<Text>();
    // The rows: placed elements of the group and of the stretched groups in it.
    auto collect = [&](SceneObject& group, auto& self) -> void {
        for (SceneObject* c : group.children()) {
            // These already have a slot in `buttons`; collected here as well, they would be placed
            // twice.
            if (std::find(buttonObjects.begin(), buttonObjects.end(), c) != buttonObjects.end()) continue;
            std::vector<UiElement*> elements = elementsOf(*c);
            if (elements.empty()) continue;
            const UiElement& e = *elements.front();
            if (stretched(e)) {
                // Only the contents of a stretched group are collected, not the group itself.
                // Elements stretched in part end up in neither list.
                self(*c, self);
            } else if (e.anchorMin->x == e.anchorMax->x && e.anchorMin->y == e.anchorMax->y) {
                // Items anchored to the bottom edge follow the bottom inset; the rest move with
                // the top band.
                if (e.anchorMin->y == 0) {
                    layout.bottom.push_back(elements);
                } else {
                    layout.band.push_back(elements);
                    // Pushed together with the band entry, because the two lists are matched by
                    // index.
                    layout.bandTouch.push_back(c->get<Button>() != nullptr);
                }
            }
        }
    };
    if (SceneObject* group = findUnder(canvas, bandGroup)) collect(*group, collect);
    layout.camera = camera;
    return layout;
}

// Finds the card by its own name and its parent's, and sets the first match only; without a match
// nothing changes. The resize gives the items before it empty lists, which mean "as built only".
void arrangeCard(LevelScreenLayoutBehaviour& layout, const char* panelName, const char* cardName,
                 std::vector<CardArrangement> arrangements) {
    for (std::size_t i = 0; i < layout.panelItems.size(); ++i) {
        if (layout.panelItems[i].empty()) continue;
        const SceneObject& card = layout.panelItems[i].front()->object();
        if (card.name() != cardName || !card.parent() || card.parent()->name() != panelName) continue;
        if (layout.panelArrangements.size() <= i) layout.panelArrangements.resize(i + 1);
        layout.panelArrangements[i] = std::move(arrangements);
        return;
    }
}

// Marks each collected item whose direct parent has one of the names. Items past the end of
// panelKeepsBand count as unmarked.
void keepTopBandInView(LevelScreenLayoutBehaviour& layout, std::initializer_list<const char*> panelNames) {
    for (std::size_t i = 0; i < layout.panelItems.size(); ++i) {
        if (layout.panelItems[i].empty()) continue;
        const SceneObject* panel = layout.panelItems[i].front()->object().parent();
        for (const char* name : panelNames) {
            if (!panel || panel->name() != name) continue;
            if (layout.panelKeepsBand.size() <= i) layout.panelKeepsBand.resize(i + 1);
            layout.panelKeepsBand[i] = true;
        }
    }
}

// Collects the direct children of each named panel that carry interface elements; deeper ones
// scale with their card's tree. Names not found are skipped.
void keepPanelsInSafeArea(LevelScreenLayoutBehaviour& layout, SceneObject& canvas,
                          std::initializer_list<const char*> panelNames) {
    for (const char* name : panelNames) {
        SceneObject* panel = findUnder(canvas, name);
        if (!panel) continue;
        for (SceneObject* c : panel->children()) {
            std::vector<UiElement*> elements = elementsOf(*c);
            if (!elements.empty()) layout.panelItems.push_back(std::move(elements));
        }
    }
}

}  // namespace qs
