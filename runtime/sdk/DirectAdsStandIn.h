#pragma once
// Stand-in for the direct ad-network SDK, on the same AdOverlay as the mediation stand-in: banner
// views are strips (the standard banner at the top, the medium rectangle at the bottom left, a
// banner loaded with the extra "collapsible" at the bottom, first expanded and then collapsed by
// its control), interstitial and rewarded adverts are full-screen panels with a countdown.
// Initialisation and loads answer on engine process timers after settable latencies, filled by
// a seeded fill rate or scripted outcomes; a load asked for before initialisation waits for it. Every call and handler is recorded in the event sink
// under service "direct_ads"; each view and advert counts how often it was destroyed.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/direct_ads.h"
#include "platform/objects.h"
#include "runtime/sdk/AdOverlay.h"
#include "runtime/sdk/EventSink.h"

namespace qs {

struct DirectAdsSettings {
    double initSeconds = 0.3;
    double loadSeconds = 0.5;
    double fillRate = 1.0;
    std::uint64_t seed = 2;
    double countdownSeconds = 5;
};

class DirectAdsStandIn : public DirectAds {
public:
    // What the stand-in made, as tests see it.
    struct Made {
        int serial = 0;
        std::string kind;  // "banner", "mrec", "collapsible", "interstitial", "rewarded"
        std::string unit;
        bool loaded = false;
        bool failed = false;
        bool visible = false;
        bool expanded = false;
        int destroyed = 0;  // destroy calls; more than one is a fault of the caller
    };

    DirectAdsStandIn(Engine& engine, EventSink& sink, DirectAdsSettings settings = {});
    ~DirectAdsStandIn() override;

    void setPauseAppOnBackground(bool on) override;
    void setRequestConfiguration(int childDirectedTag, const std::vector<std::string>& testDeviceIds) override;
    void initialize(std::function<void()> done) override;
    std::shared_ptr<DirectBannerView> createBannerView(const std::string& adUnitId, DirectAdSize size,
                                                       DirectAdPosition position) override;
    void loadInterstitial(const std::string& adUnitId, const DirectAdRequest& request, DirectLoadDone done) override;
    void loadRewarded(const std::string& adUnitId, const DirectAdRequest& request, DirectLoadDone done) override;
    void openAdInspector(std::function<void(const DirectAdError*)> closed) override;

    DirectAdsSettings& settings() { return settings_; }
    bool initialized() const { return initialized_; }
    // The next loads (views and full-screen adverts alike) end as listed, before the fill rate.
    void scriptLoads(std::deque<bool> outcomes) { script_ = std::move(outcomes); }
    // Per kind ("banner", "mrec", "collapsible", "interstitial", "rewarded"): the next loads'
    // outcomes (before the shared list above), the fill rate and the load latency in place of
    // the settings' ones, and the next `count` shows that fail (the advert is spent).
    void scriptLoads(const std::string& kind, std::deque<bool> outcomes) { scripts_[kind] = std::move(outcomes); }
    void setFillRate(const std::string& kind, double rate) { fillRates_[kind] = rate; }
    void setLoadSeconds(const std::string& kind, double seconds) { loadSeconds_[kind] = seconds; }
    void failShows(const std::string& kind, int count) { showFailures_[kind] = count; }
    double fillRate(const std::string& kind) const;
    double loadSeconds(const std::string& kind) const;
    // Everything made so far, in creation order.
    std::vector<Made> made() const;
    // The views and adverts destroyed more than once (should stay empty).
    std::vector<int> destroyedTwice() const;
    bool showing() const { return onScreen_ != nullptr; }
    // As MediationAdsStandIn::act, for this network's advert on screen (or visible view, for "paid").
    bool act(const std::string& action);

    static std::int64_t microsOf(const std::string& kind);

private:
    class View;
    class FullScreen;

    void record(const std::string& kind, const std::string& name, const std::string& params = "{}");
    void post(double seconds, std::function<void()> fn);
    bool drawFill(const std::string& kind);
    bool takeShowFailure(const std::string& kind);
    AdOverlay& overlay();
    void loadFullScreen(const std::string& kind, const std::string& adUnitId, DirectLoadDone done);
    void answerFullScreenLoad(std::shared_ptr<Made> made, DirectLoadDone done);

    Engine& engine_;
    EventSink& sink_;
    DirectAdsSettings settings_;
    std::uint64_t rng_;
    bool initialized_ = false;
    int nextSerial_ = 1;
    std::deque<bool> script_;
    std::map<std::string, std::deque<bool>> scripts_;
    std::map<std::string, double> fillRates_, loadSeconds_;
    std::map<std::string, int> showFailures_;
    std::vector<std::shared_ptr<Made>> made_;
    std::vector<std::weak_ptr<View>> views_;
    std::shared_ptr<FullScreen> onScreen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qs
