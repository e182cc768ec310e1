#pragma once
// Stand-in for the mediation ad SDK. Initialisation and loads are answered on engine process
// timers after a settable latency; a load fills by a seeded fill rate unless the next outcomes of
// its format were scripted. Shown adverts appear on the AdOverlay: full-screen panels with a
// countdown (a rewarded one earns its reward when the countdown ends; closing early earns none)
// and the banner as a strip at the bottom centre. Every call and every callback is recorded in
// the event sink (service "mediation_ads", kinds "call" and "callback"); callbacks run on the
// main thread, in the delayed-call phase after the thing that caused them.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/objects.h"
#include "platform/mediation_ads.h"
#include "runtime/sdk/AdOverlay.h"
#include "runtime/sdk/EventSink.h"

namespace qs {

struct MediationAdsSettings {
    double initSeconds = 0.3;   // initialise -> initialised handler
    double loadSeconds = 0.5;   // load -> loaded or load failed
    double fillRate = 1.0;      // chance that a load without a scripted outcome fills
    std::uint64_t seed = 1;     // of the fill draws
    double countdownSeconds = 5;  // length of every full-screen advert
    std::string networkName = "StandInNetwork";
};

class MediationAdsStandIn : public MediationAds {
public:
    MediationAdsStandIn(Engine& engine, EventSink& sink, MediationAdsSettings settings = {});
    ~MediationAdsStandIn() override;

    void setSdkKey(const std::string& key) override;
    void setInitializedHandler(std::function<void()> done) override;
    void initialize() override;
    bool isInitialized() const override { return initialized_; }
    void setCallbacks(MediationFormat format, MediationCallbacks callbacks) override;
    void load(MediationFormat format, const std::string& adUnitId) override;
    bool isReady(MediationFormat format, const std::string& adUnitId) const override;
    void show(MediationFormat format, const std::string& adUnitId, const std::string& placement) override;
    void createBanner(const std::string& adUnitId, BannerPosition position) override;
    void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void setBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void showBanner(const std::string& adUnitId) override;
    void hideBanner(const std::string& adUnitId) override;
    void showMediationDebugger() override;

    // --- for tests, the simulator and the windows ---
    MediationAdsSettings& settings() { return settings_; }
    // The next loads of `format` end as listed (true fills, false fails), before the fill rate
    // decides again.
    void scriptLoads(MediationFormat format, std::deque<bool> outcomes);
    // Per-format fill rate and load latency, in place of the settings' ones.
    void setFillRate(MediationFormat format, double rate) { fillRates_[static_cast<int>(format)] = rate; }
    void setLoadSeconds(MediationFormat format, double seconds) { loadSeconds_[static_cast<int>(format)] = seconds; }
    double fillRate(MediationFormat format) const;
    double loadSeconds(MediationFormat format) const;
    // The next `count` shows of `format` fail with a display failure; the advert is spent.
    void failShows(MediationFormat format, int count) { showFailures_[static_cast<int>(format)] = count; }
    bool loading(MediationFormat format, const std::string& adUnitId) const;
    int loadsStarted(MediationFormat format) const;
    bool bannerVisible(const std::string& adUnitId) const;
    // The full-screen advert of this SDK on screen, if any.
    bool showing() const;
    // What a player does to the advert on screen: "reward" (watches it to the end), "close"
    // (presses its close button), "fail" (it fails while showing), "paid" (it reports a paid
    // impression; with no full-screen advert, the visible banner does). False when nothing of this
    // SDK is on screen to act on.
    bool act(const std::string& action);

    // Revenue of one paid impression, US dollars.
    static double revenueOf(MediationFormat format);
    // The overlay strip that shows a banner of `adUnitId`.
    static std::string bannerStripId(const std::string& adUnitId) { return "mediationBanner_" + adUnitId; }

private:
    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        bool failed = false;    // its load found no fill: it shows nothing
        bool visible = false;   // asked to be shown
        bool onScreen = false;  // shown, as last placed
    };
    struct OnScreen {
        MediationFormat format = MediationFormat::Interstitial;
        std::string unit;
        MediationAdInfo info;
    };
    using Key = std::pair<int, std::string>;
    static Key key(MediationFormat f, const std::string& unit) { return {static_cast<int>(f), unit}; }

    void call(const std::string& name, const std::string& params);
    void callback(MediationFormat format, const std::string& name, const std::string& unit, const std::string& more = {});
    void post(double seconds, std::function<void()> fn);
    bool drawFill(MediationFormat format);
    MediationAdInfo infoFor(MediationFormat format, const std::string& unit, const std::string& placement) const;
    AdOverlay& overlay();
    void placeBanner(const std::string& unit);
    void paid(MediationFormat format, const std::string& unit, MediationAdInfo info);
    const MediationCallbacks& cb(MediationFormat f) const { return callbacks_[static_cast<int>(f)]; }

    Engine& engine_;
    EventSink& sink_;
    MediationAdsSettings settings_;
    std::uint64_t rng_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::function<void()> onInitialized_;
    MediationCallbacks callbacks_[4];
    std::map<Key, Unit> units_;
    std::map<int, int> loadsStarted_;
    std::map<int, std::deque<bool>> scripted_;
    std::map<int, double> fillRates_, loadSeconds_;
    std::map<int, int> showFailures_;
    std::map<std::string, Banner> banners_;
    std::set<std::string> pendingBannerShows_;
    std::unique_ptr<OnScreen> onScreen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qs
