#pragma once
// Where the level screen's controls go on any shape of screen: phones upright or on their side,
// tall phones with a notch, tablets, wide desktop windows. Everything stays inside the safe area;
// touch targets are at least 48 density-independent pixels; the six top buttons fill the top
// edge (one row across an upright screen; on a wide one three at each end with the level label
// and bar between them); panels are centred in the safe area; the figure is centred in the space
// left between the top band and the banner strip.
#include <array>

#include "platform/engine.h"
#include "platform/math.h"

namespace qs {

class Camera;
class UiElement;

struct LevelScreenLayout {
    float scale = 1;          // device pixels per canvas unit
    Vec2 canvas;              // the canvas in canvas units (it covers the screen)
    Rect safe;                // the safe area, canvas units, origin lower left
    bool oneRow = false;      // buttons, label and bar share the top row (wide shapes)
    std::array<Rect, 6> buttons;
    Rect label, bar;
    float labelFontSize = 64; // canvas units; never under 16 density-independent pixels
    Rect freeArea;            // for the figure: below the top band, above the banner strip
    Vec2 panelOffset;         // add to a centre-anchored panel's position to centre it in the safe area
};

// Sizes in canvas units at the reference shape.
inline constexpr float kTopButton = 150;
inline constexpr float kMinTouchDp = 48;
inline constexpr float kMinTextDp = 16;
inline constexpr float kLabelFont = 64;
inline constexpr float kBannerStrip = 160;

LevelScreenLayout layoutLevelScreen(Vec2 screen, const ScreenTraits& traits, Vec2 reference = {1080, 1920});

// Keeps the level screen laid out for the current screen: places the buttons, label and bar
// anchored to the canvas's lower left, offsets the panels, and moves the camera so the figure
// keeps the place in the free area it was authored for at the reference shape (there the camera
// stays at the origin; figures are authored centred in that free area). Runs
// each frame but changes things only when the screen's shape, its traits or the camera's height
// changed; the camera waits while a shake is running so the shake comes back to the right place.
class LevelScreenLayoutBehaviour : public Behaviour {
public:
    std::array<UiElement*, 6> buttons{};
    UiElement* label = nullptr;
    UiElement* bar = nullptr;
    std::vector<UiElement*> panels;  // centre-anchored, authored at the reference shape
    Camera* camera = nullptr;
    float referenceWorldHeight = 10;  // the camera's height at the reference shape

    // At once when the scene is built, so its first frame is drawn laid out, then every frame.
    void awake() override { apply(true); }
    void update() override { apply(false); }
    const LevelScreenLayout& current() const { return layout_; }

private:
    void apply(bool force);
    Vec2 lastScreen_{-1, -1};
    ScreenTraits lastTraits_;
    bool cameraPending_ = true;
    float lastWorldHeight_ = -1;  // the camera fit may change it after the layout ran
    std::vector<Vec2> panelHome_;
    LevelScreenLayout layout_;
};

// Adds the layout to a level screen's canvas: its children named "uis0" ... "uis5" are the top
// buttons, "LevelNo" the label, "levelBar" the bar, and the named panels (centre-anchored) are
// centred in the safe area. Missing names are left out.
LevelScreenLayoutBehaviour& attachLevelScreenLayout(SceneObject& canvas, Camera* camera,
                                                    std::initializer_list<const char*> panelNames = {});

}  // namespace qs
