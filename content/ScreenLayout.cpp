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

    float bandBottom = l.buttons[0].y;
    for (const Rect& r : l.band) bandBottom = std::min(bandBottom, r.y);
    bandBottom -= kEdge;
    const float freeBottom = std::min(s.y + kBannerStrip, bandBottom);
    l.freeArea = {s.x, freeBottom, s.w, std::max(0.0f, bandBottom - freeBottom)};
    return l;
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

}  // namespace qs
