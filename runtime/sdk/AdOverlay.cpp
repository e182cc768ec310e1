/*
 * Draws adverts over the game on one persistent canvas: a single full-screen panel with a
 * countdown, and any number of strips kept by id. showFullScreen stores the advert in ad_, update
 * runs its countdown down, finishCountdown reports the end once, and close or dismiss hides the
 * panel and clears ad_. Sizes come from layoutAdPanel, which works in canvas units from the screen
 * size, the safe insets and the pixel density; update applies it again when one of these changes.
 * Callbacks are copied or moved out before they run, because they may call back into the overlay
 * and replace what held them.
 */
#include "runtime/sdk/AdOverlay.h"
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

Text& label(Engine& e, const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, float font,
            Color color) {
    Text& t = e.create(name, &parent).add<Text>();
    t.place(anchor, pos, size);
    t.fontSize = font;
    t.color = color;
    return t;
}

const Color kInk{0.13f, 0.14f, 0.22f, 1};
const Color kMuted{0.42f, 0.44f, 0.52f, 1};

}  // namespace

// Pure arithmetic with no scene access. The smaller screen-to-reference ratio sets the scale, so
// the canvas is at least as large as the reference on both axes. With a 1080 by 1920 reference, a
// 1080 by 960 screen gives min(1, 0.5) = 0.5 and a canvas of 2160 by 1920.
AdPanelLayout layoutAdPanel(Vec2 screen, const ScreenTraits& traits, Vec2 reference) {
    AdPanelLayout l;
    const float k = std::min(screen.x / reference.x, screen.y / reference.y);
    // A zero-sized screen falls back to scale 1, since every length below is divided by it.
    l.scale = k > 0 && std::isfinite(k) ? k : 1;
    l.canvas = {screen.x / l.scale, screen.y / l.scale};
    const float ppd = traits.pixelsPerDp > 0 ? traits.pixelsPerDp : 1;
    // Physical minimums are converted from dp to pixels and then to canvas units: at 3 pixels per
    // dp and scale 1.5, 10 dp become 20 units.
    l.minTouch = kAdMinTouchDp * ppd / l.scale;
    l.minText = kAdMinTextDp * ppd / l.scale;
    const float left = traits.insetLeft / l.scale, right = traits.insetRight / l.scale;
    const float top = traits.insetTop / l.scale, bottom = traits.insetBottom / l.scale;
    l.safe = {left, bottom, std::max(0.0f, l.canvas.x - left - right), std::max(0.0f, l.canvas.y - top - bottom)};
    // Insets that use up the whole width or height collapse the safe area to a point in the middle
    // of the canvas.
    if (l.safe.w <= 0 || l.safe.h <= 0) l.safe = {l.canvas.x / 2, l.canvas.y / 2, 0, 0};

    // The y axis points up, so the top-right corner is x + w, y + h. The button grows past its
    // normal size when the touch minimum asks for more.
    const float side = std::max(kAdCloseSize, l.minTouch);
    l.close = {l.safe.x + l.safe.w - kAdCloseGap - side, l.safe.y + l.safe.h - kAdCloseGap - side, side, side};
    // On a screen too small even for that, the button keeps its size in the safe area's corner.
    l.close.x = std::max(l.close.x, l.safe.x);
    l.close.y = std::max(l.close.y, l.safe.y);

    // The card is enlarged beyond 1 only as far as its smallest font needs to reach minText; lack
    // of room can still hold it below that.
    const float need = std::max(1.0f, l.minText / kAdSmallestFont);
    const float halfW = kAdCardWidth / 2, halfH = kAdCardHeight / 2;
    auto fitIn = [&](float w, float h) { return std::max(0.0f, std::min(w / kAdCardWidth, h / kAdCardHeight)); };
    // Centred in the safe area, as long as it stays left of the close button or under it.
    const Vec2 centre = l.safe.center();
    // Each value is the largest scale at which a centred card keeps its margin from the close
    // button on that axis. Clearing it on one axis is enough, hence the larger of the two below.
    // If the room to the left is half of halfW, clearLeft is 0.5.
    const float clearLeft = (l.close.x - kAdMargin - centre.x) / halfW;
    const float clearBelow = (l.close.y - kAdMargin - centre.y) / halfH;
    const float centred = std::min({need, fitIn(l.safe.w - 2 * kAdMargin, l.safe.h - 2 * kAdMargin),
                                    std::max({clearLeft, clearBelow, 0.0f})});
    // Otherwise in the band under the close button, across the safe width.
    const float underH = l.close.y - kAdMargin - (l.safe.y + kAdMargin);
    // With no room under the button underH is negative and fitIn returns 0, so the centred
    // placement stays. A tie also keeps the card centred.
    const float under = std::min(need, fitIn(l.safe.w - 2 * kAdMargin, underH));
    Vec2 at = centre;
    l.cardScale = centred;
    if (under > centred) {
        l.cardScale = under;
        at = {centre.x, l.safe.y + kAdMargin + underH / 2};
    }
    l.card = {at.x - halfW * l.cardScale, at.y - halfH * l.cardScale, kAdCardWidth * l.cardScale,
              kAdCardHeight * l.cardScale};
    return l;
}

// Returns the existing overlay when there is one, so all callers share the same panel and strips.
// The root is made persistent before anything is built on it.
AdOverlay& AdOverlay::in(Engine& engine) {
    if (AdOverlay* o = engine.findBehaviour<AdOverlay>(true)) return *o;
    SceneObject& root = engine.create("AdOverlay");
    engine.makePersistent(root);
    root.add<Canvas>().sortOrder = kSortOrder;
    AdOverlay& overlay = root.add<AdOverlay>();
    if (!overlay.panel_) overlay.buildPanel();  // awake waits while a build is open
    return overlay;
}

void AdOverlay::awake() {
    if (!panel_) buildPanel();
}

// Builds the panel once and leaves it hidden; callers test panel_ first, so it also serves as the
// mark that building is done. It is set just before fitPanel, which returns at once while it is
// null and also needs the close button's pointers.
void AdOverlay::buildPanel() {
    Engine& e = engine();
    // Strips first: the canvas draws and hit-tests in hierarchy order, so the panel covers them.
    stripsRoot_ = &e.create("adStrips", &object());
    SceneObject& panel = e.create("adPanel", &object());
    Image& back = panel.add<Image>();
    back.stretch();
    back.color = {0.05f, 0.06f, 0.10f, 0.96f};  // catches every touch under the advert

    SceneObject& card = e.create("adCard", &panel);
    Image& cardImage = card.add<Image>();
    cardImage.sprite = "panel";
    cardImage.place({0.5f, 0.5f}, {0, 0}, {920, 1180});
    cardImage.color = {0.98f, 0.97f, 0.93f, 1};
    Button& cardButton = card.add<Button>();
    cardButton.place({0.5f, 0.5f}, {0, 0}, {920, 1180});
    cardButton.addListener([this] {
        if (!fullScreenShowing()) return;
        auto clicked = ad_.onClick;  // copied: the callback may close the panel
        if (clicked) clicked();
    });

    Image& badgeBack = e.create("adBadge", &card).add<Image>();
    badgeBack.sprite = "button";
    badgeBack.place({0, 1}, {110, -80}, {140, 76});
    badgeBack.color = {0.95f, 0.62f, 0.16f, 1};
    badgeBack.raycastTarget = false;
    label(e, "adBadgeLabel", badgeBack.object(), {0.5f, 0.5f}, {0, 0}, {140, 76}, 44, {1, 1, 1, 1}).text = "AD";
    network_ = &label(e, "adNetwork", card, {0.5f, 1}, {60, -80}, {620, 70}, 40, kMuted);
    title_ = &label(e, "adFormat", card, {0.5f, 0.5f}, {0, 260}, {860, 150}, 110, kInk);
    placement_ = &label(e, "adPlacement", card, {0.5f, 0.5f}, {0, 110}, {860, 90}, 52, kMuted);
    countdown_ = &label(e, "adCountdown", card, {0.5f, 0.5f}, {0, -120}, {860, 110}, 72, kInk);
    progress_ = &e.create("adProgress", &card).add<Slider>();
    progress_->place({0.5f, 0.5f}, {0, -260}, {700, 40});
    progress_->fillColor = {0.95f, 0.62f, 0.16f, 1};
    progress_->backColor = {0.80f, 0.80f, 0.84f, 1};
    Text& hint = label(e, "adNote", card, {0.5f, 0}, {0, 130}, {860, 80}, 40, kMuted);
    hint.text = "A stand-in advert";

    // Records the unscaled position and size of every element on the card and below it. fitPanel
    // always scales from these, so repeated fits do not compound. The card's Image and its Button
    // are both marked as the card itself.
    auto walk = [&](SceneObject& o, auto& self) -> void {
        for (auto& b : o.behaviours())
            if (auto* el = dynamic_cast<UiElement*>(b.get()))
                cardHomes_.push_back({el, dynamic_cast<Text*>(el), &o == &card, el->anchoredPosition, el->sizeDelta, 0});
        for (SceneObject* c : o.children()) self(*c, self);
    };
    walk(card, walk);
    for (CardHome& h : cardHomes_)
        if (h.text) h.font = h.text->fontSize;

    // A child of the panel rather than the card, so it is not in cardHomes_ and does not shrink
    // with the card. Created after the card, it lies on top of it.
    SceneObject& closeObj = e.create("adClose", &panel);
    Image& closeImage = closeObj.add<Image>();
    closeImage.sprite = "circle";
    closeImage.place({1, 1}, {-120, -120}, {150, 150});
    closeImage.color = {0.95f, 0.95f, 0.97f, 1};
    Button& closeButton = closeObj.add<Button>();
    closeButton.place({1, 1}, {-120, -120}, {150, 150});  // a button's own rectangle is its image's
    closeButton.addListener([this] { close(); });
    Text& cross = label(e, "adCloseLabel", closeObj, {0.5f, 0.5f}, {0, 4}, {150, 150}, 96, kInk);
    cross.text = "\xC3\x97";  // multiplication sign
    closeImage_ = &closeImage;
    closeButton_ = &closeButton;
    closeCross_ = &cross;

    panel.setActive(false);
    panel_ = &panel;
    fitPanel();
}

// Applies the layout for the current screen to the panel. At a cardScale of 0.5, a label 260 above
// the card's centre moves to 130 and its font of 110 becomes 55, unless minText is larger.
void AdOverlay::fitPanel() {
    if (!panel_) return;
    const AdPanelLayout l = layoutAdPanel(engine().screenSize(), engine().screenTraits());
    const float k = l.cardScale;
    for (const CardHome& h : cardHomes_) {
        if (h.card) {
            // The card itself: placed at the panel's centre, so its position is from there.
            const Vec2 c = l.card.center();
            h.element->anchoredPosition = {c.x - l.canvas.x / 2, c.y - l.canvas.y / 2};
        } else {
            h.element->anchoredPosition = {h.position.x * k, h.position.y * k};
        }
        h.element->sizeDelta = {h.size.x * k, h.size.y * k};
        if (h.text) h.text->fontSize = std::max(h.font * k, l.minText);
    }
    // The close button is placed from the panel's top-right corner.
    const Vec2 c = l.close.center();
    const Vec2 fromCorner{c.x - l.canvas.x, c.y - l.canvas.y};
    // The cross follows the button's growth: at 1.5 times the normal size its font is 144 and its
    // offset 6.
    const float f = l.close.w / kAdCloseSize;
    for (UiElement* el : {closeImage_, closeButton_}) {
        el->anchoredPosition = fromCorner;
        el->sizeDelta = {l.close.w, l.close.h};
    }
    closeCross_->anchoredPosition = {0, 4 * f};
    closeCross_->sizeDelta = {l.close.w, l.close.h};
    closeCross_->fontSize = 96 * f;
}

// Refuses with false while another advert is showing and leaves that one untouched. True means the
// advert was accepted; with no usable duration its countdown callback has already run by then, and
// may even have closed it.
bool AdOverlay::showFullScreen(FullScreenAd ad) {
    if (!panel_) buildPanel();
    if (fullScreenShowing()) return false;
    ad_ = std::move(ad);
    remaining_ = ad_.seconds > 0 && std::isfinite(ad_.seconds) ? ad_.seconds : 0;
    // Must be reset before refreshCountdown, which would otherwise write the finished text for the
    // new advert.
    countdownDone_ = false;
    network_->text = ad_.network;
    title_->text = ad_.format;
    placement_->text = ad_.placement.empty() ? std::string() : "Placement: " + ad_.placement;
    refreshCountdown();
    fitPanel();
    panel_->setActive(true);
    // Runs after the panel is activated, because finishCountdown does nothing unless a full-screen
    // advert is showing.
    if (remaining_ <= 0) finishCountdown();
    return true;
}

// Recomputes every strip from its home position and fixed base sizes, so it can run any number of
// times without drift. Strips anchored to the bottom edge move up by that inset, those on the top
// edge move down, and others stay. An inset of 60 pixels at scale 2 is a shift of 30 units.
void AdOverlay::keepStripsInSafeArea() {
    const AdPanelLayout l = layoutAdPanel(engine().screenSize(), engine().screenTraits());
    const ScreenTraits& traits = engine().screenTraits();
    const float left = traits.insetLeft / l.scale, right = traits.insetRight / l.scale;
    for (auto& [id, parts] : strips_) {
        if (!parts.back) continue;
        Image& b = *parts.back;
        float shift = 0;
        if (b.anchorMin->y == 0 && b.anchorMax->y == 0) shift = traits.insetBottom / l.scale;
        if (b.anchorMin->y == 1 && b.anchorMax->y == 1) shift = -traits.insetTop / l.scale;
        b.anchoredPosition = {parts.home.x, parts.home.y + shift};
        // Only strips across the whole width reach into the side insets.
        const bool across = b.anchorMin->x == 0 && b.anchorMax->x == 1;
        const float padLeft = across ? left : 0, padRight = across ? right : 0;

        // The badge's box grows with its font: a minText of 54 gives 1.5, so 90 by 60 becomes 135
        // by 90.
        const float grow = std::max(1.0f, l.minText / 36);
        parts.badge->fontSize = 36 * grow;
        parts.badge->sizeDelta = {90 * grow, 60 * grow};
        parts.badge->anchoredPosition = {24 + padLeft, 0};
        const float titleFont = std::max(46.0f, l.minText);
        const float detailFont = std::max(32.0f, l.minText);
        // Room for the badge's offset, its width and a gap, 24 + 90 + 16 = 130 at normal size. It
        // is taken from both sides, with the larger inset, so the title stays centred in the
        // strip.
        const float sideRoom = std::max(130.0f, 24 + 90 * grow + 16) + std::max(padLeft, padRight);
        parts.title->fontSize = titleFont;
        parts.title->sizeDelta = {-2 * sideRoom, -10};
        if (parts.detail) {
            // The two lines move apart as far as their fonts grew.
            parts.title->anchoredPosition = {0, std::max(18.0f, detailFont / 2 + 2)};
            // At the base fonts of 46 and 32 the lines sit at 18 and -34, as setStrip placed them.
            // If minText raises both fonts to 80, they move to 42 and -42.
            parts.detail->fontSize = detailFont;
            parts.detail->sizeDelta = {-2 * sideRoom, -10};
            parts.detail->anchoredPosition = {0, std::min(-34.0f, -(titleFont / 2 + 2))};
        }
        if (parts.controlImage) {
            const float side = std::max(96.0f, l.minTouch);
            for (UiElement* el : {parts.controlImage, parts.controlButton}) {
                el->anchoredPosition = {-14 - padRight, -14};
                el->sizeDelta = {side, side};
            }
            parts.controlLabel->fontSize = 54 * side / 96;
        }
    }
}

void AdOverlay::update() {
    const Vec2 screen = engine().screenSize();
    // Strips are refitted even when hidden. The panel is skipped unless showing, since
    // showFullScreen fits it anyway.
    if (!(screen == fittedScreen_) || !sameLayout(engine().screenTraits(), fittedTraits_)) {
        fittedScreen_ = screen;
        fittedTraits_ = engine().screenTraits();
        keepStripsInSafeArea();
        if (fullScreenShowing()) fitPanel();
    }
    if (!fullScreenShowing() || countdownDone_) return;
    remaining_ -= engine().time().deltaTime;
    if (remaining_ <= 0)
        finishCountdown();
    else
        refreshCountdown();
}

void AdOverlay::refreshCountdown() {
    // Rounded up, so 4.2 seconds left reads as 5 and the last fraction still reads as 1.
    int whole = static_cast<int>(std::ceil(remaining_));
    if (countdownDone_)
        countdown_->text = ad_.rewarded ? "Reward granted" : "Advert finished";
    else
        countdown_->text = (ad_.rewarded ? "Reward in " : "Ends in ") + std::to_string(whole) + " s";
    // The fallback of 1 avoids dividing by zero when the advert has no usable duration. With 2 of
    // 5 seconds left the bar stands at 0.6.
    double total = ad_.seconds > 0 && std::isfinite(ad_.seconds) ? ad_.seconds : 1;
    progress_->setValue(static_cast<float>(1.0 - remaining_ / total));
}

// Ends the countdown at most once per advert, whether time ran out or act() asked for it early.
// The flag is set before the callback, so a nested call returns at once.
void AdOverlay::finishCountdown() {
    if (!fullScreenShowing() || countdownDone_) return;
    remaining_ = 0;
    countdownDone_ = true;
    refreshCountdown();
    // Copied first: the callback may close the panel and show another advert.
    auto done = ad_.onCountdownEnd;
    if (done) done();
}

// Hides the panel and clears ad_ before calling onClose, so that callback can show the next advert
// straight away. Closing before the countdown has ended is accepted, and onCountdownEnd is then
// not called.
void AdOverlay::close() {
    if (!fullScreenShowing()) return;
    panel_->setActive(false);
    auto closed = std::move(ad_.onClose);
    ad_ = {};
    if (closed) closed();
}

// Ends the advert without calling onClose or onCountdownEnd; act() uses it after reporting a
// failure through its own callback.
void AdOverlay::dismiss() {
    if (!fullScreenShowing()) return;
    panel_->setActive(false);
    ad_ = {};
}

// Performs an action given by name. False means only that the name is unknown: "reward" and
// "close" return true even when no advert is showing. For "fail" the callback runs first, while
// the panel is still up, and must not be empty.
bool AdOverlay::act(const std::string& action, const std::function<void()>& failed) {
    if (action == "reward") {
        finishCountdown();
    } else if (action == "close") {
        close();
    } else if (action == "fail") {
        failed();
        dismiss();
    } else {
        return false;
    }
    return true;
}

// Creates the strip, replacing any earlier one with the same id, so its objects are rebuilt rather
// than updated. Optional parts stay null in StripParts when their text is empty, which is what
// keepStripsInSafeArea tests.
void AdOverlay::setStrip(const std::string& id, AdStrip strip) {
    if (!panel_) buildPanel();
    removeStrip(id);
    Engine& e = engine();
    SceneObject& o = e.create(id, stripsRoot_);
    Image& back = o.add<Image>();
    back.anchorMin = strip.anchorMin;
    back.anchorMax = strip.anchorMax;
    back.pivot = strip.pivot;
    back.anchoredPosition = strip.position;
    back.sizeDelta = strip.size;
    back.color = strip.color;
    Image& edge = e.create(id + "Edge", &o).add<Image>();
    edge.anchorMin = {0, 1};
    edge.anchorMax = {1, 1};
    edge.pivot = {0.5f, 1};
    edge.sizeDelta = {0, 6};
    edge.color = {0.95f, 0.62f, 0.16f, 1};
    edge.raycastTarget = false;
    Text& badge = e.create(id + "Badge", &o).add<Text>();
    badge.anchorMin = badge.anchorMax = {0, 0.5f};
    badge.pivot = {0, 0.5f};
    badge.anchoredPosition = {24, 0};
    badge.sizeDelta = {90, 60};
    badge.text = "AD";
    badge.fontSize = 36;
    badge.color = {0.95f, 0.55f, 0.10f, 1};
    Text& title = e.create(id + "Title", &o).add<Text>();
    title.stretch();
    title.sizeDelta = {-260, -10};
    title.anchoredPosition = {0, strip.detail.empty() ? 0.0f : 18.0f};
    title.text = strip.title;
    title.fontSize = 46;
    title.color = kInk;
    StripParts parts;
    parts.badge = &badge;
    parts.title = &title;
    if (!strip.detail.empty()) {
        Text& detail = e.create(id + "Detail", &o).add<Text>();
        detail.stretch();
        detail.sizeDelta = {-260, -10};
        detail.anchoredPosition = {0, -34};
        detail.text = strip.detail;
        detail.fontSize = 32;
        detail.color = kMuted;
        parts.detail = &detail;
    }
    parts.object = &o;
    parts.back = &back;
    // The position as requested, before any inset shift; later fits start from it.
    parts.home = strip.position;
    parts.onControl = std::move(strip.onControl);
    if (!strip.control.empty()) {
        SceneObject& c = e.create(id + "Control", &o);
        Image& ci = c.add<Image>();
        ci.sprite = "circle";
        ci.anchorMin = ci.anchorMax = {1, 1};
        ci.pivot = {1, 1};
        ci.anchoredPosition = {-14, -14};
        ci.sizeDelta = {96, 96};
        ci.color = {0.22f, 0.24f, 0.36f, 1};
        Text& ct = e.create(id + "ControlLabel", &c).add<Text>();
        ct.stretch();
        ct.text = strip.control;
        ct.fontSize = 54;
        ct.color = {1, 1, 1, 1};
        parts.controlImage = &ci;
        parts.controlLabel = &ct;
        // The listener outlives this call, so it holds its own copy of the id and looks the strip
        // up at each press.
        std::string key = id;
        Button& cb = c.add<Button>();
        cb.anchorMin = ci.anchorMin;
        cb.anchorMax = ci.anchorMax;
        cb.pivot = ci.pivot;
        cb.anchoredPosition = ci.anchoredPosition;
        cb.sizeDelta = ci.sizeDelta;
        cb.addListener([this, key] {
            auto it = strips_.find(key);
            if (it == strips_.end() || !it->second.onControl) return;
            auto fn = it->second.onControl;  // the control may replace the strip
            fn();
        });
        parts.controlButton = &cb;
    }
    strips_[id] = std::move(parts);
    // Called after the strip is stored, since it walks strips_ to apply the insets and minimum
    // sizes.
    keepStripsInSafeArea();
}

void AdOverlay::showStrip(const std::string& id, bool on) {
    auto it = strips_.find(id);
    if (it != strips_.end()) it->second.object->setActive(on);
}

void AdOverlay::removeStrip(const std::string& id) {
    auto it = strips_.find(id);
    if (it == strips_.end()) return;
    // Destroyed before the entry is erased, because the entry holds the pointer. An unknown id is
    // ignored, which lets setStrip call this unconditionally.
    engine().destroy(*it->second.object);
    strips_.erase(it);
}

bool AdOverlay::stripVisible(const std::string& id) const {
    auto it = strips_.find(id);
    return it != strips_.end() && it->second.object->activeSelf();
}

// Null for an unknown id. The overlay destroys the object when the strip is removed or set again,
// so callers should not keep the pointer past that.
SceneObject* AdOverlay::stripObject(const std::string& id) const {
    auto it = strips_.find(id);
    return it == strips_.end() ? nullptr : it->second.object;
}

}  // namespace qs
