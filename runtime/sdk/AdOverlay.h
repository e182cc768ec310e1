#pragma once
// Where the ad SDK stand-ins show their adverts: one persistent canvas drawn above every game
// canvas. A full-screen advert is a panel naming its network, format and placement, with a
// countdown and a close button; banners are strips at the edges. Every panel and strip catches
// the pointer, so nothing under an advert is touched.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace qs {

struct FullScreenAd {
    std::string network;    // shown as the panel's small heading
    std::string format;     // "Interstitial", "Rewarded", "App open", ...
    std::string placement;  // empty: not shown
    double seconds = 5;     // countdown length
    bool rewarded = false;  // the countdown earns the reward
    std::function<void()> onCountdownEnd;  // the countdown ran out (a rewarded advert's reward)
    std::function<void()> onClose;         // the player closed the panel
    std::function<void()> onClick;         // the player tapped the advert itself
};

// A banner-like rectangle of the overlay, in canvas units, anchored like any UI element.
struct AdStrip {
    Vec2 anchorMin{0, 0}, anchorMax{1, 0};
    Vec2 pivot{0.5f, 0};
    Vec2 position{0, 0};
    Vec2 size{0, 160};
    std::string title;
    std::string detail;
    Color color{0.98f, 0.97f, 0.92f, 1};
    // An optional small control in the strip's top-right corner (a collapse arrow, say).
    std::string control;
    std::function<void()> onControl;
};

// Where the full-screen panel's parts go on a screen, in canvas units (origin lower left). The
// card and everything on it grow as one piece until its smallest text is legible, as far as the
// safe area allows; the close button is at least a fingertip wide, in the safe area's top-right
// corner, and the card never covers it.
struct AdPanelLayout {
    float scale = 1;                  // device pixels per canvas unit
    Vec2 canvas;                      // the canvas in canvas units (it covers the screen)
    Rect safe;                        // the safe area
    float minTouch = 0, minText = 0;  // the touch and text minimums
    float cardScale = 1;              // times the card's size as built
    Rect card;
    Rect close;
};

// Sizes in canvas units as built, and the minimums in density-independent pixels.
inline constexpr float kAdCardWidth = 920, kAdCardHeight = 1180;
inline constexpr float kAdCloseSize = 150;
inline constexpr float kAdCloseGap = 45;      // between the close button and the safe area's edges
inline constexpr float kAdMargin = 16;        // between a grown card and what it must not touch
inline constexpr float kAdSmallestFont = 40;  // the smallest text on the card
inline constexpr float kAdMinTouchDp = 48;
inline constexpr float kAdMinTextDp = 12;

AdPanelLayout layoutAdPanel(Vec2 screen, const ScreenTraits& traits, Vec2 reference = kReferenceScreen);

class AdOverlay : public Behaviour {
public:
    // The overlay's sort order: above every canvas of the game.
    static constexpr int kSortOrder = 100;

    // The engine's overlay, created (persistent) on first use.
    static AdOverlay& in(Engine& engine);

    void awake() override;
    void update() override;

    // --- the full-screen advert; one at a time ---
    // False (and nothing shown) while another one is on screen.
    bool showFullScreen(FullScreenAd ad);
    bool fullScreenShowing() const { return panel_ && panel_->activeSelf(); }
    const FullScreenAd* fullScreen() const { return fullScreenShowing() ? &ad_ : nullptr; }
    // The countdown runs out now (the player watched to the end).
    void finishCountdown();
    // The player pressed the close button.
    void close();
    // Taken away without the close callback (the advert failed while showing).
    void dismiss();
    // A player's action on the full-screen advert, as the stand-ins take it: "reward" (watched
    // to the end), "close" (the close button) or "fail" (it failed while showing: `failed` runs,
    // then the advert is taken away). False, and nothing done, for any other action.
    bool act(const std::string& action, const std::function<void()>& failed);

    // --- strips ---
    void setStrip(const std::string& id, AdStrip strip);  // creates or replaces; shown
    void showStrip(const std::string& id, bool on);
    void removeStrip(const std::string& id);
    bool hasStrip(const std::string& id) const { return strips_.count(id) != 0; }
    bool stripVisible(const std::string& id) const;
    // The strip's scene object (named after its id), or null.
    SceneObject* stripObject(const std::string& id) const;

private:
    void buildPanel();
    void refreshCountdown();
    // Strips at the bottom edge sit above the bottom inset (a home bar), those at the top under
    // the top one (a notch), whatever the screen's insets are now.
    // Their texts are at least the text minimum and their controls the touch minimum; what is
    // inside a strip keeps clear of the side insets.
    void keepStripsInSafeArea();
    // The panel laid out for the screen as it is now (layoutAdPanel).
    void fitPanel();
    // The screen the strips and the panel were last fitted to; they are fitted again only when
    // it changes.
    Vec2 fittedScreen_{-1, -1};
    ScreenTraits fittedTraits_;
    SceneObject* stripsRoot_ = nullptr;
    SceneObject* panel_ = nullptr;
    Text* title_ = nullptr;
    Text* network_ = nullptr;
    Text* placement_ = nullptr;
    Text* countdown_ = nullptr;
    Slider* progress_ = nullptr;
    UiElement* closeImage_ = nullptr;
    UiElement* closeButton_ = nullptr;
    Text* closeCross_ = nullptr;
    // Everything on the card as built, so the card can be shown at any scale of it.
    struct CardHome {
        UiElement* element;
        Text* text;
        bool card;  // the card's own rectangle, placed from the panel's centre
        Vec2 position, size;
        float font;
    };
    std::vector<CardHome> cardHomes_;
    FullScreenAd ad_;
    double remaining_ = 0;
    bool countdownDone_ = false;
    struct StripParts {
        SceneObject* object = nullptr;
        Image* back = nullptr;
        Vec2 home;  // the strip's position as asked for, before the insets
        Text* badge = nullptr;
        Text* title = nullptr;
        Text* detail = nullptr;
        UiElement* controlImage = nullptr;
        UiElement* controlButton = nullptr;
        Text* controlLabel = nullptr;
        std::function<void()> onControl;
    };
    std::map<std::string, StripParts> strips_;
};

}  // namespace qs
