#include "content/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/ShakeObjectBehaviour.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

namespace {

constexpr float kEdge = 25;       // from the safe area's edge to the nearest control
constexpr float kGap = 30;        // between buttons of one group
constexpr float kMiddleGap = 40;  // between a button group and the rows between them
constexpr float kDefaultBand = 700;

Rect around(Vec2 centre, float w, float h) { return {centre.x - w / 2, centre.y - h / 2, w, h}; }

}  // namespace

LevelScreenLayout layoutLevelScreen(Vec2 screen, const ScreenTraits& traits, const std::vector<BandItem>& band,
                                    Vec2 reference) {
    LevelScreenLayout l;
    screen = {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
    // The canvas fits the reference inside the screen and then covers all of it.
    l.scale = std::min(screen.x / reference.x, screen.y / reference.y);
    l.canvas = {screen.x / l.scale, screen.y / l.scale};
    const float left = traits.insetLeft / l.scale, right = traits.insetRight / l.scale;
    const float top = traits.insetTop / l.scale, bottom = traits.insetBottom / l.scale;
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
    const float bandWidth = band.empty() ? kDefaultBand : bandRight - bandLeft;

    // Buttons keep their authored size unless that is under the smallest comfortable touch.
    const float minTouch = kMinTouchDp * traits.pixelsPerDp / l.scale;
    float b = std::max(kTopButton, minTouch);
    const float group = 3 * b + 2 * kGap;
    l.oneRow = s.w >= 2 * (kEdge + group + kMiddleGap) + bandWidth;

    if (l.oneRow) {
        // Three buttons from each end of the top edge; the rows between them, moved up to the
        // top and centred on the safe area.
        const float rowCentre = safeTop - kEdge - b / 2;
        for (int i = 0; i < 3; ++i) {
            float offset = kEdge + b / 2 + static_cast<float>(i) * (b + kGap);
            l.buttons[static_cast<std::size_t>(i)] = around({s.x + offset, rowCentre}, b, b);
            l.buttons[static_cast<std::size_t>(5 - i)] = around({s.x + s.w - offset, rowCentre}, b, b);
        }
        const Vec2 shift{s.x + s.w / 2 - reference.x / 2, safeTop - kEdge - bandTop};
        for (const BandItem& item : band) l.band.push_back({item.reference.x + shift.x, item.reference.y + shift.y,
                                                            item.reference.w, item.reference.h});
    } else {
        // One row across the top, evenly spread; squeezed on a very narrow screen, never under
        // the touch minimum. The rows below follow the top edge and their own anchors.
        const float pitch = s.w / 6;
        if (pitch < b + 12) b = std::max(minTouch, pitch - 12);
        const float rowCentre = safeTop - kEdge - b / 2;
        for (int i = 0; i < 6; ++i)
            l.buttons[static_cast<std::size_t>(i)] = around({s.x + (static_cast<float>(i) + 0.5f) * pitch, rowCentre}, b, b);
        const float dy = (l.canvas.y - reference.y) - top - std::max(0.0f, b - kTopButton);
        for (const BandItem& item : band) {
            float a = item.anchorX;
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
        r.x = std::clamp(r.x, s.x, std::max(s.x, s.x + s.w - r.w));
        r.y = std::clamp(r.y, s.y, std::max(s.y, safeTop - kEdge - r.h));
        for (const Rect& button : l.buttons)
            if (r.x < button.x + button.w && button.x < r.x + r.w && r.y < button.y + button.h && button.y < r.y + r.h)
                r.y = button.y - kGap / 3 - r.h;
    }

    // Pictures and text a grown control now covers move right, clear of it; whatever they then
    // newly cover moves along, so the meter never sits under the how-to-play button.
    auto overlaps = [](const Rect& a, const Rect& c) {
        return a.x < c.x + c.w && c.x < a.x + a.w && a.y < c.y + c.h && c.y < a.y + a.h;
    };
    std::vector<Rect> authored = l.band;
    for (std::size_t i = 0; i < band.size(); ++i) {
        if (!band[i].touch) continue;
        std::vector<std::size_t> moved;
        for (std::size_t j = 0; j < band.size(); ++j) {
            if (band[j].touch || !overlaps(l.band[j], l.band[i])) continue;
            l.band[j].x = l.band[i].x + l.band[i].w + kGap / 3;
            moved.push_back(j);
        }
        for (std::size_t m = 0; m < moved.size(); ++m) {
            const Rect& pushed = l.band[moved[m]];
            for (std::size_t k = 0; k < band.size(); ++k) {
                if (band[k].touch || k == moved[m] || overlaps(authored[k], authored[moved[m]]) ||
                    !overlaps(l.band[k], pushed) || std::find(moved.begin(), moved.end(), k) != moved.end())
                    continue;
                l.band[k].x = pushed.x + pushed.w + kGap / 3;
                moved.push_back(k);
            }
        }
    }

    float bandBottom = l.buttons[0].y;
    for (const Rect& r : l.band) bandBottom = std::min(bandBottom, r.y);
    bandBottom -= kEdge;
    const float freeBottom = std::min(s.y + kBannerStrip, bandBottom);
    l.freeArea = {s.x, freeBottom, s.w, std::max(0.0f, bandBottom - freeBottom)};
    return l;
}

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
        p.size.y = authored.size.y - (top + bottom);
        p.position.y = authored.position.y + (bottom - top) / 2;
        return p;
    }
    const Vec2 a = anchorMin;
    p.position.x += left * (1 - a.x) - right * a.x;
    p.position.y += bottom * (1 - a.y) - top * a.y;
    // Whole inside the safe area: the rectangle in canvas units, pushed back in if it sticks out.
    const Vec2 size = authored.size;
    if (size.x > s.w || size.y > s.h) return p;
    float x = a.x * l.canvas.x + p.position.x - pivot.x * size.x;
    float y = a.y * l.canvas.y + p.position.y - pivot.y * size.y;
    p.position.x += std::clamp(x, s.x, s.x + s.w - size.x) - x;
    p.position.y += std::clamp(y, s.y, s.y + s.h - size.y) - y;
    return p;
}

namespace {

// An element's rectangle at the reference shape, its parents stretched over the canvas.
Rect referenceRect(const UiElement& e, Vec2 reference) {
    Vec2 anchor{e.anchorMin.x * reference.x, e.anchorMin.y * reference.y};
    Vec2 centre{anchor.x + e.anchoredPosition.x + (0.5f - e.pivot.x) * e.sizeDelta.x,
                anchor.y + e.anchoredPosition.y + (0.5f - e.pivot.y) * e.sizeDelta.y};
    return around(centre, e.sizeDelta.x, e.sizeDelta.y);
}

void put(const std::vector<UiElement*>& list, const Rect& r) {
    for (UiElement* e : list) {
        e->anchorMin = e->anchorMax = {0, 0};
        e->pivot = {0.5f, 0.5f};
        e->anchoredPosition = r.center();
        e->sizeDelta = {r.w, r.h};
    }
}

}  // namespace

void LevelScreenLayoutBehaviour::apply(bool force) {
    const Vec2 reference{1080, 1920};
    if (!recorded_) {
        recorded_ = true;
        for (std::size_t i = 0; i < band.size(); ++i) {
            BandItem item;
            if (!band[i].empty()) {
                item.reference = referenceRect(*band[i].front(), reference);
                item.anchorX = band[i].front()->anchorMin.x;
            }
            item.touch = i < bandTouch.size() && bandTouch[i];
            bandHome_.push_back(item);
        }
        for (auto& list : bottom) bottomHome_.push_back(list.empty() ? 0 : list.front()->anchoredPosition.y);
        for (auto& list : panelItems)
            panelHome_.push_back(list.empty() ? PanelHome{} : PanelHome{list.front()->anchoredPosition, list.front()->sizeDelta});
        reference_ = layoutLevelScreen(reference, {}, bandHome_, reference);
    }
    Vec2 screen = engine().screenSize();
    const ScreenTraits& traits = engine().screenTraits();
    bool changed = force || screen.x != lastScreen_.x || screen.y != lastScreen_.y ||
                   traits.insetLeft != lastTraits_.insetLeft || traits.insetRight != lastTraits_.insetRight ||
                   traits.insetTop != lastTraits_.insetTop || traits.insetBottom != lastTraits_.insetBottom ||
                   traits.pixelsPerDp != lastTraits_.pixelsPerDp;
    if (changed) {
        lastScreen_ = screen;
        lastTraits_ = traits;
        layout_ = layoutLevelScreen(screen, traits, bandHome_, reference);
        for (std::size_t i = 0; i < buttons.size(); ++i) put(buttons[i], layout_.buttons[i]);
        for (std::size_t i = 0; i < band.size() && i < layout_.band.size(); ++i) put(band[i], layout_.band[i]);
        for (std::size_t i = 0; i < bottom.size(); ++i)
            for (UiElement* e : bottom[i]) e->anchoredPosition.y = bottomHome_[i] + layout_.bottomShift;
        for (std::size_t i = 0; i < panelItems.size() && i < panelHome_.size(); ++i) {
            for (UiElement* e : panelItems[i]) {
                PanelPlace p = placePanelItem(layout_, e->anchorMin, e->anchorMax, e->pivot,
                                              {panelHome_[i].position, panelHome_[i].size});
                e->anchoredPosition = p.position;
                e->sizeDelta = p.size;
            }
        }
        if (label) label->fontSize = layout_.labelFontSize;
        cameraPending_ = true;
    }
    if (camera && camera->worldHeight != lastWorldHeight_) cameraPending_ = true;
    if (cameraPending_ && camera) {
        // Not during a shake: it returns the camera to where it started.
        auto* shake = camera->object().get<ShakeObjectBehaviour>();
        if (shake && shake->runningShakes() > 0) return;
        // Where the free area's centre is from the screen's middle, in world units: now, and at
        // the reference shape the figures were authored for. The camera moves by the difference.
        auto offset = [](const LevelScreenLayout& l, float worldHeight) {
            float unitsToWorld = worldHeight / l.canvas.y;
            Vec2 c = l.freeArea.center();
            return Vec2{(c.x - l.canvas.x / 2) * unitsToWorld, (c.y - l.canvas.y / 2) * unitsToWorld};
        };
        Vec2 now = offset(layout_, camera->worldHeight), authored = offset(reference_, referenceWorldHeight);
        Vec3 p = camera->object().position();
        camera->object().setPosition({authored.x - now.x, authored.y - now.y, p.z});
        lastWorldHeight_ = camera->worldHeight;
        cameraPending_ = false;
    }
}

namespace {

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
    return e.anchorMin.x == 0 && e.anchorMin.y == 0 && e.anchorMax.x == 1 && e.anchorMax.y == 1;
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
        if (o && i < layout.buttons.size()) layout.buttons[i] = elementsOf(*o);
        ++i;
    }
    if (SceneObject* label = findUnder(canvas, labelName)) layout.label = label->get<Text>();
    // The rows: placed elements of the group and of the stretched groups in it.
    auto collect = [&](SceneObject& group, auto& self) -> void {
        for (SceneObject* c : group.children()) {
            if (std::find(buttonObjects.begin(), buttonObjects.end(), c) != buttonObjects.end()) continue;
            std::vector<UiElement*> elements = elementsOf(*c);
            if (elements.empty()) continue;
            const UiElement& e = *elements.front();
            if (stretched(e)) {
                self(*c, self);
            } else if (e.anchorMin.x == e.anchorMax.x && e.anchorMin.y == e.anchorMax.y) {
                if (e.anchorMin.y == 0) {
                    layout.bottom.push_back(elements);
                } else {
                    layout.band.push_back(elements);
                    layout.bandTouch.push_back(c->get<Button>() != nullptr);
                }
            }
        }
    };
    if (SceneObject* group = findUnder(canvas, bandGroup)) collect(*group, collect);
    layout.camera = camera;
    return layout;
}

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
