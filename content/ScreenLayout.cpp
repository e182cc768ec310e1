#include "content/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "board/ShakeObjectBehaviour.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

namespace {

constexpr float kEdge = 25;       // from the safe area's edge to the nearest control
constexpr float kGap = 30;        // between buttons of one group
constexpr float kLabelWidth = 700;
constexpr float kBar = 36;
constexpr float kRowToLabel = 30;  // between the button row and the label below it
constexpr float kLabelGap = 17;   // between the label and the bar
constexpr float kMiddleGap = 40;  // between a button group and the label on a wide screen

Rect around(Vec2 centre, float w, float h) { return {centre.x - w / 2, centre.y - h / 2, w, h}; }

}  // namespace

LevelScreenLayout layoutLevelScreen(Vec2 screen, const ScreenTraits& traits, Vec2 reference) {
    LevelScreenLayout l;
    screen = {std::max(screen.x, 1.0f), std::max(screen.y, 1.0f)};
    // The canvas fits the reference inside the screen and then covers all of it.
    l.scale = std::min(screen.x / reference.x, screen.y / reference.y);
    l.canvas = {screen.x / l.scale, screen.y / l.scale};
    float left = traits.insetLeft / l.scale, right = traits.insetRight / l.scale;
    float top = traits.insetTop / l.scale, bottom = traits.insetBottom / l.scale;
    l.safe = {left, bottom, std::max(0.0f, l.canvas.x - left - right), std::max(0.0f, l.canvas.y - top - bottom)};
    const Rect& s = l.safe;
    const float safeTop = s.y + s.h;

    // Buttons keep their authored size unless that is under the smallest comfortable touch.
    const float minButton = kMinTouchDp * traits.pixelsPerDp / l.scale;
    float b = std::max(kTopButton, minButton);
    const float group = 3 * b + 2 * kGap;
    l.oneRow = s.w >= 2 * (kEdge + group + kMiddleGap) + kLabelWidth;

    // The level label stays legible: its font and box grow where the canvas is drawn small.
    l.labelFontSize = std::max(kLabelFont, kMinTextDp * traits.pixelsPerDp / l.scale);
    const float labelH = l.labelFontSize * 90 / kLabelFont;

    float rowCentre = safeTop - kEdge - b / 2;
    float labelW = std::min(kLabelWidth, std::max(0.0f, s.w - 2 * kEdge));
    Vec2 labelCentre, barCentre;
    if (l.oneRow) {
        // Three buttons from each end of the top edge; label and bar in the middle of the row.
        for (int i = 0; i < 3; ++i) {
            float offset = kEdge + b / 2 + static_cast<float>(i) * (b + kGap);
            l.buttons[static_cast<std::size_t>(i)] = around({s.x + offset, rowCentre}, b, b);
            l.buttons[static_cast<std::size_t>(5 - i)] = around({s.x + s.w - offset, rowCentre}, b, b);
        }
        float rowTop = safeTop - kEdge;
        labelCentre = {s.x + s.w / 2, rowTop - labelH / 2};
        barCentre = {labelCentre.x, rowTop - labelH - kLabelGap - kBar / 2};
    } else {
        // One row across the top, evenly spread; squeezed on a very narrow screen, never under
        // the touch minimum.
        float pitch = s.w / 6;
        if (pitch < b + 12) b = std::max(minButton, pitch - 12);
        rowCentre = safeTop - kEdge - b / 2;
        for (int i = 0; i < 6; ++i)
            l.buttons[static_cast<std::size_t>(i)] = around({s.x + (static_cast<float>(i) + 0.5f) * pitch, rowCentre}, b, b);
        float rowBottom = rowCentre - b / 2;
        labelCentre = {s.x + s.w / 2, rowBottom - kRowToLabel - labelH / 2};
        barCentre = {labelCentre.x, labelCentre.y - labelH / 2 - kLabelGap - kBar / 2};
    }
    l.label = around(labelCentre, labelW, labelH);
    l.bar = around(barCentre, labelW, kBar);

    float bandBottom = std::min(l.bar.y, l.buttons[0].y) - kEdge;
    float freeBottom = std::min(s.y + kBannerStrip, bandBottom);
    l.freeArea = {s.x, freeBottom, s.w, std::max(0.0f, bandBottom - freeBottom)};
    l.panelOffset = {s.x + s.w / 2 - l.canvas.x / 2, s.y + s.h / 2 - l.canvas.y / 2};
    return l;
}

void LevelScreenLayoutBehaviour::apply(bool force) {
    Vec2 screen = engine().screenSize();
    const ScreenTraits& traits = engine().screenTraits();
    bool changed = force || screen.x != lastScreen_.x || screen.y != lastScreen_.y ||
                   traits.insetLeft != lastTraits_.insetLeft || traits.insetRight != lastTraits_.insetRight ||
                   traits.insetTop != lastTraits_.insetTop || traits.insetBottom != lastTraits_.insetBottom ||
                   traits.pixelsPerDp != lastTraits_.pixelsPerDp;
    if (changed) {
        lastScreen_ = screen;
        lastTraits_ = traits;
        layout_ = layoutLevelScreen(screen, traits);
        auto put = [](UiElement* e, const Rect& r) {
            if (e) e->place({0, 0}, r.center(), {r.w, r.h});
        };
        for (std::size_t i = 0; i < buttons.size(); ++i) put(buttons[i], layout_.buttons[i]);
        put(label, layout_.label);
        if (auto* text = dynamic_cast<Text*>(label)) text->fontSize = layout_.labelFontSize;
        put(bar, layout_.bar);
        if (panelHome_.size() != panels.size()) {
            panelHome_.clear();
            for (UiElement* p : panels) panelHome_.push_back(p ? p->anchoredPosition : Vec2{});
        }
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (panels[i]) panels[i]->anchoredPosition = panelHome_[i] + layout_.panelOffset;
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
        static const LevelScreenLayout reference = layoutLevelScreen({1080, 1920}, {});
        Vec2 now = offset(layout_, camera->worldHeight), authored = offset(reference, referenceWorldHeight);
        Vec3 p = camera->object().position();
        camera->object().setPosition({authored.x - now.x, authored.y - now.y, p.z});
        lastWorldHeight_ = camera->worldHeight;
        cameraPending_ = false;
    }
}

LevelScreenLayoutBehaviour& attachLevelScreenLayout(SceneObject& canvas, Camera* camera,
                                                    std::initializer_list<const char*> panelNames) {
    auto& layout = canvas.add<LevelScreenLayoutBehaviour>();
    auto child = [&canvas](const std::string& name) -> UiElement* {
        for (SceneObject* c : canvas.children())
            if (c->name() == name)
                if (auto* e = c->get<UiElement>()) return e;
        return nullptr;
    };
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) layout.buttons[i] = child("uis" + std::to_string(i));
    layout.label = child("LevelNo");
    layout.bar = child("levelBar");
    for (const char* name : panelNames)
        if (UiElement* p = child(name)) layout.panels.push_back(p);
    layout.camera = camera;
    return layout;
}

}  // namespace qs
