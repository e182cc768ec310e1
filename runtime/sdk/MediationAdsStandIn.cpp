#include "runtime/sdk/MediationAdsStandIn.h"
#include "platform/engine.h"

#include <nlohmann/json.hpp>

namespace qs {

namespace {

using Json = nlohmann::ordered_json;
// The ordered JSON type keeps keys in the order they were added, so log lines read the same from
// run to run. Invalid UTF-8 is replaced instead of throwing.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

const char* formatTitle(MediationFormat f) {
    switch (f) {
        case MediationFormat::Interstitial: return "Interstitial";
        case MediationFormat::Rewarded: return "Rewarded";
        case MediationFormat::AppOpen: return "App open";
        case MediationFormat::Banner: return "Banner";
    }
    return "";
}

bool fullScreenFormat(MediationFormat f) { return f != MediationFormat::Banner; }

// splitmix64, as the engine's own random source, so fill draws repeat on every platform.
std::uint64_t nextRandom(std::uint64_t& state) {
    // The state itself moves by a fixed step and only the copy is mixed, so a draw depends on the
    // seed and on how many draws came before it.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// The seed is read from the member because the argument has been moved from by then; this needs
// settings_ to be declared before rng_ in the class.
MediationAdsStandIn::MediationAdsStandIn(Engine& engine, EventSink& sink, MediationAdsSettings settings)
    : engine_(engine), sink_(sink), settings_(std::move(settings)), rng_(settings_.seed) {}

MediationAdsStandIn::~MediationAdsStandIn() { *alive_ = false; }

double MediationAdsStandIn::revenueOf(MediationFormat format) {
    switch (format) {
        case MediationFormat::Interstitial: return 0.0125;
        case MediationFormat::Rewarded: return 0.0210;
        case MediationFormat::AppOpen: return 0.0080;
        case MediationFormat::Banner: return 0.0006;
    }
    return 0;
}

void MediationAdsStandIn::call(const std::string& name, const std::string& params) {
    sink_.record({"mediation_ads", "call", name, params});
}

// Writes the log entry only; the caller runs the game's handler afterwards, so the event is in the
// sink even when no handler is set.
void MediationAdsStandIn::callback(MediationFormat format, const std::string& name, const std::string& unit,
                                   const std::string& more) {
    Json p;
    p["format"] = mediationFormatLabel(format);
    p["unit"] = unit;
    if (!more.empty()) p["detail"] = more;
    sink_.record({"mediation_ads", "callback", name, dump(p)});
}

void MediationAdsStandIn::post(double seconds, std::function<void()> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.processTimer(seconds, [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    });
}

AdOverlay& MediationAdsStandIn::overlay() { return AdOverlay::in(engine_); }

// Revenue is not filled in here; paid() sets it on its own copy, so the other callbacks carry the
// default value.
MediationAdInfo MediationAdsStandIn::infoFor(MediationFormat format, const std::string& unit,
                                             const std::string& placement) const {
    MediationAdInfo info;
    info.adUnitIdentifier = unit;
    info.format = mediationFormatLabel(format);
    info.networkName = settings_.networkName;
    info.placement = placement;
    return info;
}

// --- start-up

void MediationAdsStandIn::setSdkKey(const std::string& key) {
    Json p;
    p["length"] = key.size();  // the key itself is not written to the log
    call("setSdkKey", dump(p));
}

void MediationAdsStandIn::setInitializedHandler(std::function<void()> done) {
    call("setInitializedHandler", "{}");
    onInitialized_ = std::move(done);
}

void MediationAdsStandIn::initialize() {
    call("initialize", "{}");
    // A repeated call is logged but starts no second timer, so the initialised handler runs once
    // at most.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    post(settings_.initSeconds, [this] {
        initialized_ = true;
        initializing_ = false;
        sink_.record({"mediation_ads", "callback", "initialized", "{}"});
        // A banner shown before its creation is placed once the SDK is up.
        for (auto& [unit, banner] : banners_) placeBanner(unit);
        // The handler is copied before the call, so it may register another one without destroying
        // itself while it runs.
        if (auto done = onInitialized_) done();
    });
}

void MediationAdsStandIn::setCallbacks(MediationFormat format, MediationCallbacks callbacks) {
    Json p;
    p["format"] = mediationFormatLabel(format);
    call("setCallbacks", dump(p));
    // Replaces the whole set for the format; handlers left empty in the new set are skipped when
    // their event comes.
    callbacks_[static_cast<int>(format)] = std::move(callbacks);
}

// --- loads

void MediationAdsStandIn::scriptLoads(MediationFormat format, std::deque<bool> outcomes) {
    scripted_[static_cast<int>(format)] = std::move(outcomes);
}

double MediationAdsStandIn::fillRate(MediationFormat format) const {
    auto it = fillRates_.find(static_cast<int>(format));
    return it == fillRates_.end() ? settings_.fillRate : it->second;
}

double MediationAdsStandIn::loadSeconds(MediationFormat format) const {
    auto it = loadSeconds_.find(static_cast<int>(format));
    return it == loadSeconds_.end() ? settings_.loadSeconds : it->second;
}

// Scripted outcomes are used up first, one per draw: {true, false} fills one load, refuses the
// next, and then the fill rate decides.
bool MediationAdsStandIn::drawFill(MediationFormat format) {
    auto& script = scripted_[static_cast<int>(format)];
    if (!script.empty()) {
        bool fill = script.front();
        script.pop_front();
        return fill;
    }
    // A sure outcome takes no draw, so setting one format leaves the others' draws as they were.
    const double rate = fillRate(format);
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // Keeping the top 53 bits and dividing by 2^53 gives an evenly spaced value from 0 up to but
    // not including 1. At a rate of 0.25, a draw of 0.2 fills and 0.25 does not.
    double draw = static_cast<double>(nextRandom(rng_) >> 11) * (1.0 / 9007199254740992.0);
    return draw < rate;
}

void MediationAdsStandIn::load(MediationFormat format, const std::string& adUnitId) {
    Json p;
    p["format"] = mediationFormatLabel(format);
    p["unit"] = adUnitId;
    call("load", dump(p));
    // Banners load through createBanner, so a load call for one is recorded and goes no further.
    if (!fullScreenFormat(format)) return;
    Unit& u = units_[key(format, adUnitId)];
    if (u.loading || u.ready) return;  // one load at a time; a loaded advert stays loaded
    u.loading = true;
    // Counts loads that really started; requests turned away by the check above are not included.
    ++loadsStarted_[static_cast<int>(format)];
    post(loadSeconds(format), [this, format, adUnitId] {
        Unit& unit = units_[key(format, adUnitId)];
        // Cleared before any handler runs, so a loadFailed handler can ask for the next load
        // straight away.
        unit.loading = false;
        // Start-up is checked when the answer is due, not at the request: with 0.3 s for start-up
        // and 0.5 s for the load, both begun together, the load can still fill. The first two
        // tests also short-circuit the draw, so such failures use up no scripted outcome.
        if (!initialized_ || adUnitId.empty() || !drawFill(format)) {
            MediationError error;
            error.code = !initialized_ ? -5 : adUnitId.empty() ? -2 : 204;
            error.message = !initialized_ ? "SDK not initialised" : adUnitId.empty() ? "No ad unit" : "No fill";
            callback(format, "loadFailed", adUnitId, error.message);
            if (cb(format).loadFailed) cb(format).loadFailed(adUnitId, error);
            return;
        }
        // Set before the loaded handler is called, so the handler can show the advert at once.
        unit.ready = true;
        callback(format, "loaded", adUnitId);
        if (cb(format).loaded) cb(format).loaded(adUnitId, infoFor(format, adUnitId, ""));
    });
}

bool MediationAdsStandIn::isReady(MediationFormat format, const std::string& adUnitId) const {
    auto it = units_.find(key(format, adUnitId));
    return it != units_.end() && it->second.ready;
}

bool MediationAdsStandIn::loading(MediationFormat format, const std::string& adUnitId) const {
    auto it = units_.find(key(format, adUnitId));
    return it != units_.end() && it->second.loading;
}

int MediationAdsStandIn::loadsStarted(MediationFormat format) const {
    auto it = loadsStarted_.find(static_cast<int>(format));
    return it == loadsStarted_.end() ? 0 : it->second;
}

// --- full-screen adverts

void MediationAdsStandIn::show(MediationFormat format, const std::string& adUnitId, const std::string& placement) {
    Json p;
    p["format"] = mediationFormatLabel(format);
    p["unit"] = adUnitId;
    p["placement"] = placement;
    call("show", dump(p));
    // Captured now and passed to every later callback of this show, so they all report the
    // placement given here.
    MediationAdInfo info = infoFor(format, adUnitId, placement);
    // Failures are posted instead of reported inside show(), so the caller gets displayFailed from
    // a timer like the other answers.
    auto failDisplay = [this, format, adUnitId, info](const std::string& why) {
        post(0, [this, format, adUnitId, info, why] {
            MediationError error{-23, why};
            callback(format, "displayFailed", adUnitId, why);
            if (cb(format).displayFailed) cb(format).displayFailed(adUnitId, error, info);
        });
    };
    if (!fullScreenFormat(format)) return failDisplay("not a full-screen format");
    if (!isReady(format, adUnitId)) return failDisplay("No advert ready");
    AdOverlay& o = overlay();
    if (o.fullScreenShowing()) return failDisplay("Another advert is on screen");

    // From here the advert is spent, even if the scripted failure below stops it; another show
    // needs another load.
    units_[key(format, adUnitId)].ready = false;
    if (int& failures = showFailures_[static_cast<int>(format)]; failures > 0) {
        --failures;
        return failDisplay("Scripted show failure");
    }
    FullScreenAd ad;
    ad.network = "Mediation network";
    ad.format = formatTitle(format);
    ad.placement = placement;
    ad.seconds = settings_.countdownSeconds;
    ad.rewarded = format == MediationFormat::Rewarded;
    std::weak_ptr<bool> alive = alive_;
    // The overlay calls these handlers directly, so they repeat the alive check that post() makes
    // for timers, and they make it before touching any member.
    ad.onCountdownEnd = [this, alive, format, adUnitId, info] {
        if (auto a = alive.lock(); !a || !*a) return;
        // Interstitial and app-open panels have a countdown too, but its end earns nothing.
        if (format != MediationFormat::Rewarded) return;
        post(0, [this, adUnitId, info] {
            MediationReward reward{"coins", 1};
            callback(MediationFormat::Rewarded, "receivedReward", adUnitId);
            if (cb(MediationFormat::Rewarded).receivedReward)
                cb(MediationFormat::Rewarded).receivedReward(adUnitId, reward, info);
        });
    };
    ad.onClick = [this, alive, format, adUnitId, info] {
        if (auto a = alive.lock(); !a || !*a) return;
        post(0, [this, format, adUnitId, info] {
            callback(format, "clicked", adUnitId);
            if (cb(format).clicked) cb(format).clicked(adUnitId, info);
        });
    };
    ad.onClose = [this, alive, format, adUnitId, info] {
        if (auto a = alive.lock(); !a || !*a) return;
        // Cleared at once, so showing() is already false when the hidden handler runs and may
        // start another advert.
        onScreen_.reset();
        post(0, [this, format, adUnitId, info] {
            callback(format, "hidden", adUnitId);
            if (cb(format).hidden) cb(format).hidden(adUnitId, info);
        });
    };
    o.showFullScreen(std::move(ad));
    onScreen_ = std::make_unique<OnScreen>(OnScreen{format, adUnitId, info});
    post(0, [this, format, adUnitId, info] {
        callback(format, "displayed", adUnitId);
        if (cb(format).displayed) cb(format).displayed(adUnitId, info);
        // Each impression is paid once it has been displayed.
        paid(format, adUnitId, info);
    });
}

void MediationAdsStandIn::paid(MediationFormat format, const std::string& unit, MediationAdInfo info) {
    info.revenue = revenueOf(format);
    // The logged amount has six decimals: an interstitial's 0.0125 is written as "0.012500".
    callback(format, "revenuePaid", unit, std::to_string(info.revenue));
    if (cb(format).revenuePaid) cb(format).revenuePaid(unit, info);
}

bool MediationAdsStandIn::showing() const { return onScreen_ != nullptr; }

bool MediationAdsStandIn::act(const std::string& action) {
    if (action == "paid") {
        if (onScreen_) {
            // Copied because the advert may be closed before the timer fires.
            OnScreen s = *onScreen_;
            post(0, [this, s] { paid(s.format, s.unit, s.info); });
            return true;
        }
        // With no full-screen advert up, the first visible banner in the container's order is
        // paid, and the search stops there.
        for (auto& [unit, banner] : banners_)
            if (bannerVisible(unit)) {
                std::string u = unit;
                post(0, [this, u] { paid(MediationFormat::Banner, u, infoFor(MediationFormat::Banner, u, "")); });
                return true;
            }
        return false;
    }
    if (!onScreen_) return false;
    // The overlay carries out the action; the function given to it ends the advert as a display
    // failure. It copies the record before clearing it, since the posted callback still needs the
    // unit and info.
    return overlay().act(action, [this] {
        OnScreen s = *onScreen_;
        onScreen_.reset();
        post(0, [this, s] {
            MediationError error{-24, "Failed while showing"};
            callback(s.format, "displayFailed", s.unit, error.message);
            if (cb(s.format).displayFailed) cb(s.format).displayFailed(s.unit, error, s.info);
        });
    });
}

// --- banner

void MediationAdsStandIn::createBanner(const std::string& adUnitId, BannerPosition position) {
    Json p;
    p["unit"] = adUnitId;
    p["position"] = position == BannerPosition::BottomCenter ? "bottom_center" : "top_center";
    call("createBanner", dump(p));
    // Creating the same unit again reuses its entry: the earlier failure is forgotten, but a
    // banner already asked to show stays so.
    Banner& b = banners_[adUnitId];
    b.position = position;
    b.failed = false;
    // erase returns 1 when showBanner came before creation, which turns the early request into
    // visibility and uses it up.
    if (pendingBannerShows_.erase(adUnitId)) b.visible = true;
    post(loadSeconds(MediationFormat::Banner), [this, adUnitId] {
        if (!drawFill(MediationFormat::Banner)) {
            banners_[adUnitId].failed = true;
            // The failed flag makes the banner count as not visible, so placing it again takes its
            // strip down.
            placeBanner(adUnitId);
            MediationError error{204, "No fill"};
            callback(MediationFormat::Banner, "loadFailed", adUnitId, error.message);
            if (cb(MediationFormat::Banner).loadFailed) cb(MediationFormat::Banner).loadFailed(adUnitId, error);
            return;
        }
        callback(MediationFormat::Banner, "loaded", adUnitId);
        if (cb(MediationFormat::Banner).loaded)
            cb(MediationFormat::Banner).loaded(adUnitId, infoFor(MediationFormat::Banner, adUnitId, ""));
    });
    placeBanner(adUnitId);
}

void MediationAdsStandIn::setBannerExtraParameter(const std::string& adUnitId, const std::string& k,
                                                  const std::string& value) {
    Json p;
    p["unit"] = adUnitId;
    p["key"] = k;
    p["value"] = value;
    call("setBannerExtraParameter", dump(p));
}

void MediationAdsStandIn::setBannerBackgroundColor(const std::string& adUnitId, Color c) {
    Json p;
    p["unit"] = adUnitId;
    p["color"] = {c.r, c.g, c.b, c.a};
    call("setBannerBackgroundColor", dump(p));
}

void MediationAdsStandIn::showBanner(const std::string& adUnitId) {
    Json p;
    p["unit"] = adUnitId;
    call("showBanner", dump(p));
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        // Not created yet: honoured as soon as it is.
        pendingBannerShows_.insert(adUnitId);
        return;
    }
    it->second.visible = true;
    placeBanner(adUnitId);
}

void MediationAdsStandIn::hideBanner(const std::string& adUnitId) {
    Json p;
    p["unit"] = adUnitId;
    call("hideBanner", dump(p));
    // Also cancels a show made before creation, so show, hide, create leaves the banner hidden.
    pendingBannerShows_.erase(adUnitId);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return;
    it->second.visible = false;
    placeBanner(adUnitId);
}

// Brings the strip in line with the banner's state and is safe to repeat: call it after changing
// visible, failed or initialized_. The strip is made the first time the banner is visible and
// afterwards just shown or hidden.
void MediationAdsStandIn::placeBanner(const std::string& unit) {
    auto it = banners_.find(unit);
    if (it == banners_.end()) return;
    AdOverlay& o = overlay();
    const std::string id = bannerStripId(unit);
    const bool visible = bannerVisible(unit);
    // Every time a banner comes on screen, however it got there, is one paid impression.
    if (visible && !it->second.onScreen)
        post(0, [this, unit] { paid(MediationFormat::Banner, unit, infoFor(MediationFormat::Banner, unit, "")); });
    // Remembers the last placement so that only a change from hidden to visible is paid: show,
    // show, hide, show gives two impressions, not three.
    it->second.onScreen = visible;
    if (!o.hasStrip(id)) {
        if (!visible) return;
        AdStrip strip;
        bool bottom = it->second.position == BannerPosition::BottomCenter;
        // Both anchors share one height, 0 at the bottom and 1 at the top, while x runs from 0 to
        // 1; the pivot sits on the same edge.
        strip.anchorMin = {0, bottom ? 0.0f : 1.0f};
        strip.anchorMax = {1, bottom ? 0.0f : 1.0f};
        strip.pivot = {0.5f, bottom ? 0.0f : 1.0f};
        strip.size = {0, 160};
        strip.title = "Mediation banner";
        strip.detail = "adaptive, bottom centre";
        o.setStrip(id, std::move(strip));
    }
    o.showStrip(id, visible);
}

// Being asked to show is not enough: start-up must be done and the last load must not have failed.
// placeBanner and act("paid") both rely on this one test.
bool MediationAdsStandIn::bannerVisible(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it != banners_.end() && it->second.visible && !it->second.failed && initialized_;
}

void MediationAdsStandIn::showMediationDebugger() {
    call("showMediationDebugger", "{}");
    engine_.log("mediation ads: the debugger screen is not part of this stand-in");
}

}  // namespace qs
