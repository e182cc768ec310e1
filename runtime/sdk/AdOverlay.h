#pragma once
// Where the ad SDK stand-ins show their adverts: one persistent canvas drawn above every game
// canvas. A full-screen advert is a panel naming its network, format and placement, with a
// countdown and a close button; banners are strips at the edges. Every panel and strip catches
// the pointer, so nothing under an advert is touched.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine.h"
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
    double remainingSeconds() const { return remaining_; }
    bool countdownDone() const { return countdownDone_; }
    // The countdown runs out now (the player watched to the end).
    void finishCountdown();
    // The player pressed the close button.
    void close();
    // Taken away without the close callback (the advert failed while showing).
    void dismiss();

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
    void keepStripsInSafeArea();
    SceneObject* stripsRoot_ = nullptr;
    SceneObject* panel_ = nullptr;
    Text* title_ = nullptr;
    Text* network_ = nullptr;
    Text* placement_ = nullptr;
    Text* countdown_ = nullptr;
    Slider* progress_ = nullptr;
    FullScreenAd ad_;
    double remaining_ = 0;
    bool countdownDone_ = false;
    struct StripParts {
        SceneObject* object = nullptr;
        Image* back = nullptr;
        Vec2 home;  // the strip's position as asked for, before the insets
        std::function<void()> onControl;
    };
    std::map<std::string, StripParts> strips_;
};

}  // namespace qs
