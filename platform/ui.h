#pragma once
// The UI model: a canvas with a reference resolution, rectangles anchored to their parent,
// images, text labels, buttons and sliders. Screen coordinates are pixels, origin lower left.
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/objects.h"
#include "platform/screen.h"
#include "platform/watched.h"

namespace qs {

// Root of a UI tree. The reference resolution is scaled to fit inside the screen; the canvas
// then covers the whole screen, so edge-anchored elements follow the screen's edges.
class Canvas : public Behaviour {
public:
    Watched<Vec2> referenceResolution = kReferenceScreen;
    Watched<int> sortOrder = 0;  // higher draws on top and catches the pointer first
    float scale() const;      // screen pixels per canvas unit
    Rect rectInUnits() const;  // the canvas in canvas units, origin lower left
    void awake() override;
    void onDestroy() override;
};

// Anchored rectangle, in the parent's canvas-unit frame.
class UiElement : public Behaviour {
public:
    Watched<Vec2> anchorMin = Vec2{0.5f, 0.5f}, anchorMax = Vec2{0.5f, 0.5f};
    Watched<Vec2> pivot = Vec2{0.5f, 0.5f};
    Watched<Vec2> anchoredPosition;
    Watched<Vec2> sizeDelta = Vec2{100, 100};

    // Places the element at a fixed size around a point of the parent (both anchors equal).
    void place(Vec2 anchor, Vec2 position, Vec2 size) {
        anchorMin = anchor;
        anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    // Stretches over the whole parent.
    void stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }
    Rect rectInUnits() const;  // in its canvas's units
    Rect screenRect() const;   // in screen pixels
    Canvas* canvas() const;
};

// An element that draws and may catch the pointer.
class Graphic : public UiElement {
public:
    Watched<Color> color;
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    Watched<std::string> sprite;  // a named procedural sprite; empty is a plain rectangle
    Watched<float> fillAmount = 1.0f;  // 0..1, filled from the left
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    enum class Align { Left, Center, Right };
    Watched<std::string> text;
    Watched<float> fontSize = 60.0f;  // canvas units
    Watched<Align> align = Align::Center;
};

class Button : public UiElement {
public:
    Watched<bool> interactable = true;
    int addListener(std::function<void()> fn);
    void removeListener(int id);
    template <class T>
    void addListener(T* target, void (T::*fn)()) {
        listeners_.push_back({nextId_++, keyOf(target, fn), [target, fn] { (target->*fn)(); }});
    }
    template <class T>
    void removeListener(T* target, void (T::*fn)()) {
        removeKey(keyOf(target, fn));
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Runs the listeners, as a press and release over the button do.
    void click();

private:
    struct Key {
        const void* target = nullptr;
        Behaviour::MemberKey fn{};
        bool operator==(const Key&) const = default;
    };
    struct Listener {
        int id;
        Key key;
        std::function<void()> fn;
    };
    template <class T>
    static Key keyOf(T* target, void (T::*fn)()) {
        return {target, Behaviour::memberKey(fn)};
    }
    void removeKey(const Key& k);
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

class Slider : public UiElement {
public:
    Watched<float> minValue = 0.0f, maxValue = 1.0f;
    float value() const { return value_; }
    void setValue(float v) {
        const float lo = minValue, hi = maxValue;
        value_ = v < lo ? lo : (v > hi ? hi : v);
    }
    Watched<Color> fillColor = Color{0.3f, 0.8f, 0.4f, 1};
    Watched<Color> backColor = Color{0.2f, 0.2f, 0.2f, 0.6f};

private:
    Watched<float> value_ = 0.0f;
};

// True when the pointer is over an active graphic whose raycast target is on. Within a frame
// the answer is worked out once per pointer position and kept while no behaviour becomes or
// stops being active and enabled (Engine::shapeKey), as an event system answers it once a
// frame; a graphic moved or made a raycast target mid-frame counts from the next frame.
bool pointerOverUi(Engine& engine);
// The topmost active raycast-target graphic at a screen point, or null.
Graphic* uiHit(Engine& engine, Vec2 screenPoint);

}  // namespace qs
