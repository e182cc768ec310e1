#pragma once
// Where the level screen's controls go on any shape of screen: phones upright or on their side,
// tall phones with a notch, tablets, wide desktop windows. Everything stays inside the safe area;
// top buttons are at least 48 density-independent pixels; the six top buttons fill the top edge
// (one row across an upright screen; on a wide one three at each end with the rows of the label
// and the bar between them); the figure is centred in the space left between the top band and
// the banner strip.
#include <array>
#include <initializer_list>
#include <vector>

#include "content/ScaledTree.h"
#include "platform/objects.h"
#include "platform/screen.h"
#include "platform/math.h"

namespace qs {

class Camera;
class Text;
class UiElement;

// One element of the label and bar rows under the buttons: its rectangle at the reference shape
// (canvas units, origin lower left) and the horizontal anchor it was authored against (0 left,
// 0.5 centre, 1 right).
struct BandItem {
    Rect reference;
    float anchorX = 0.5f;
    bool touch = false;  // a control: grown to the touch minimum around its centre
};

struct LevelScreenLayout {
    float scale = 1;          // device pixels per canvas unit
    Vec2 canvas;              // the canvas in canvas units (it covers the screen)
    Rect safe;                // the safe area, canvas units, origin lower left
    bool oneRow = false;      // the label and bar rows sit between two groups of buttons
    std::array<Rect, 6> buttons;
    std::vector<Rect> band;   // the band items, in order
    float bottomShift = 0;    // upwards, for elements anchored to the bottom edge
    float labelFontSize = 64; // canvas units; never under 16 density-independent pixels
    Rect freeArea;            // for the figure: below the top band, above the banner strip
};

// Sizes in canvas units at the reference shape.
inline constexpr float kTopButton = 150;
inline constexpr float kMinTouchDp = 48;
inline constexpr float kMinTextDp = 16;     // the level label
inline constexpr float kMinSmallTextDp = 12;  // every other text
inline constexpr float kPanelMargin = 16;     // between a grown card and the safe area's edge
inline constexpr float kLabelFont = 64;
inline constexpr float kBannerStrip = 160;

LevelScreenLayout layoutLevelScreen(Vec2 screen, const ScreenTraits& traits, const std::vector<BandItem>& band = {},
                                    Vec2 reference = kReferenceScreen);

// Keeps the level screen laid out for the current screen and moves the camera so the figure
// keeps the place in the free area it was authored for at the reference shape (there the camera
// stays at the origin). Runs when the scene is built and then each frame, changing things only
// when the screen's shape, its traits or the camera's height changed; the camera waits while a
// shake is running so the shake comes back to the right place.
class LevelScreenLayoutBehaviour : public Behaviour {
public:
    // Each entry is one object's rectangles (an image and its button share one).
    std::array<std::vector<UiElement*>, 6> buttons{};
    std::vector<std::vector<UiElement*>> band;  // the label and bar rows (anchors equal on both axes)
    std::vector<bool> bandTouch;                // which band entries are controls
    std::vector<std::vector<UiElement*>> bottom;  // anchored to the bottom edge: kept above the inset
    // The panels' direct children (a card, a banner, a header, a back button): kept at their
    // anchors in the safe area rather than the screen, and whole inside it when they fit. Placed
    // ones grow as one piece until their controls reach the touch minimum and their texts the
    // text minimum, as far as the safe area allows; a card with other arrangements takes the
    // first that fits at that size.
    std::vector<std::vector<UiElement*>> panelItems;
    std::vector<std::vector<CardArrangement>> panelArrangements;  // by panel item; may be shorter
    std::vector<bool> panelKeepsBand;  // by panel item: kept under the top band, above the banner
    Text* label = nullptr;           // kept legible
    Camera* camera = nullptr;
    float referenceWorldHeight = 10;  // the camera's height at the reference shape

    void awake() override { apply(true); }
    void update() override { apply(false); }
    const LevelScreenLayout& current() const { return layout_; }

private:
    void apply(bool force);
    Vec2 lastScreen_{-1, -1};
    ScreenTraits lastTraits_;
    bool cameraPending_ = true;
    float lastWorldHeight_ = -1;  // the camera fit may change it after the layout ran
    bool recorded_ = false;
    std::vector<BandItem> bandHome_;
    std::vector<float> bottomHome_;
    struct PanelHome {
        Vec2 position, size;
        float control = 0, font = 0;  // its own, when it is a control or a text
        ScaledTree tree;
    };
    std::vector<PanelHome> panelHome_;
    std::array<ScaledTree, 6> buttonTrees_;
    std::array<float, 6> buttonHome_{};
    std::vector<ScaledTree> bandTrees_, bottomTrees_;
    std::vector<float> bandFont_, bottomFont_;
    std::vector<Vec2> bottomSize_;
    LevelScreenLayout layout_;
    LevelScreenLayout reference_;
};

// Adds the layout to the level screen's canvas: the buttons named in `buttonNames` (left to
// right) anywhere under it; the other placed elements of the group `bandGroup` (and of the
// stretched groups in it) form the label and bar rows, except those anchored to the bottom edge.
LevelScreenLayoutBehaviour& attachLevelScreenLayout(SceneObject& canvas, Camera* camera, const char* bandGroup,
                                                    std::initializer_list<const char*> buttonNames,
                                                    const char* labelName);

// Where a panel's child goes: authored as `position`/`size` against the anchors `anchorMin`,
// `anchorMax` of a full-screen panel, it keeps that relation to the safe area instead. Full
// covers (stretched, no offsets) stay full screen; other stretched children are inset by the
// top and bottom insets; placed ones move with their anchor and are kept whole inside the safe
// area when they fit in it. Backgrounds wider than the screen are not pushed; one flush with the
// top or bottom edge grows through that inset, so nothing scrolled under it shows in the inset.
struct PanelPlace {
    Vec2 position, size;
};
PanelPlace placePanelItem(const LevelScreenLayout& layout, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                          PanelPlace authored);

// Keeps the named full-screen panels under the canvas (found anywhere under it, active or not)
// centred and whole in the safe area.
void keepPanelsInSafeArea(LevelScreenLayoutBehaviour& layout, SceneObject& canvas,
                          std::initializer_list<const char*> panelNames);

// The named panels (kept by keepPanelsInSafeArea) leave the top band in view: their cards stay
// between it and the banner strip unless they cannot reach the touch minimum there.
void keepTopBandInView(LevelScreenLayoutBehaviour& layout, std::initializer_list<const char*> panelNames);

// Other arrangements for a panel's card (the child `cardName` of the panel `panelName`, kept by
// keepPanelsInSafeArea), tried in order when the card as built does not fit.
void arrangeCard(LevelScreenLayoutBehaviour& layout, const char* panelName, const char* cardName,
                 std::vector<CardArrangement> arrangements);

}  // namespace qs
