#pragma once
// One engine with the mediation SDK's stand-in, the analytics services' stand-ins, the remote
// configuration holder, the analytics hub and the two ad managers, wired as the composition root
// wires them. Every recorded call is kept with the game time it happened at.
#include <string>
#include <vector>

#include "ads/AdmobCollapsableBanner.h"
#include "ads/GoogleAdMobController.h"
#include "ads/MaxAdsManager.h"
#include "ads/RewardedAdsController.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "platform/ui.h"
#include "runtime/device/HeadlessDevice.h"
#include "runtime/prefs/MemoryPrefs.h"
#include "runtime/sdk/AdOverlay.h"
#include "runtime/sdk/AnalyticsStandIns.h"
#include "runtime/sdk/DirectAdsStandIn.h"
#include "runtime/sdk/EventSink.h"
#include "runtime/sdk/MediationAdsStandIn.h"
#include "runtime/sdk/RemoteConfigStandIn.h"
#include "services/AnalyticsManager.h"
#include "services/firebasecall.h"

namespace qs::test {

inline MediationAdsSettings quickAds() {
    MediationAdsSettings s;
    s.initSeconds = 0.1;
    s.loadSeconds = 0.5;
    return s;
}

struct AdsWorld {
    struct Stamped {
        double time;
        ServiceEvent event;
    };

    explicit AdsWorld(MediationAdsSettings ads = quickAds(), bool startManagers = true)
        : remote(engine, sink, {}), mediation(engine, sink, ads), direct(engine, sink, quickDirect()) {
        engine.setPrefs(&prefs);
        engine.setDevice(&device);
        engine.provide<RemoteConfigService>(&remote);
        engine.provide<GameAnalyticsService>(&gameAnalytics);
        engine.provide<AppMetricsService>(&appMetrics);
        engine.provide<AttributionService>(&attribution);
        engine.provide<MediationAds>(&mediation);
        engine.provide<DirectAds>(&direct);
        sink.setListener([this](const ServiceEvent& e) { stamped.push_back({engine.time().time, e}); });
        engine.create("firebasecall").add<firebasecall>();
        engine.create("AnalyticsManager").add<AnalyticsManager>();
        AnalyticsManager::interPlacementName = &MaxAdsManager::ad_placement_name_inter;
        AnalyticsManager::rewardedPlacementName = &MaxAdsManager::ad_placement_name_rwd;
        if (startManagers) createManagers();
    }

    void createManagers() {
        SceneObject& o = engine.create("MaxAdsManager");
        max = &o.add<MaxAdsManager>();
        max->MaxSdkKey = std::string(86, 'k');
        max->InterstitialAdUnitId = "00000000000000a1";
        max->RewardedAdUnitId = "00000000000000b2";
        max->AppOpenAdUnitId = "00000000000000c3";
        max->BannerAdUnitId = "00000000000000d4";
        facade = &o.add<RewardedAdsController>();
    }

    // The direct network's controller and the collapsible banner.
    void createDirect() {
        SceneObject& o = engine.create("GoogleAdMobController");
        admob = &o.add<GoogleAdMobController>();
        admob->bannerID = "direct-app-pub-0000000000000001/0000000001";
        admob->rectbannerID = "direct-app-pub-0000000000000001/0000000002";
        admob->interstitialID = "direct-app-pub-0000000000000001/0000000003";
        admob->rewardAdUnitId = "direct-app-pub-0000000000000001/0000000004";
        AdmobCollapsableBanner::bannerID = "direct-app-pub-0000000000000001/0000000005";
        collapsible = &engine.create("AdmobCollapsableBanner").add<AdmobCollapsableBanner>();
    }
    static DirectAdsSettings quickDirect() {
        DirectAdsSettings s;
        s.initSeconds = 0.1;
        s.loadSeconds = 0.5;
        return s;
    }
    // What the direct stand-in made of one kind, in creation order.
    std::vector<DirectAdsStandIn::Made> madeOf(const std::string& kind) const {
        std::vector<DirectAdsStandIn::Made> out;
        for (auto& m : direct.made())
            if (m.kind == kind) out.push_back(m);
        return out;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f, input.sample());
    }
    void seconds(double s) {
        double end = engine.time().time + s - 1e-9;
        while (engine.time().time < end) frames(1);
    }
    // Runs until the SDK is up and its first loads have answered.
    void settle() { seconds(0.8); }

    // Events of a service (and kind) recorded since `from` (an index into `stamped`).
    std::vector<std::string> names(const std::string& service, const std::string& kind = {}, std::size_t from = 0) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < stamped.size(); ++i) {
            const ServiceEvent& e = stamped[i].event;
            if (e.service == service && (kind.empty() || e.kind == kind)) out.push_back(e.name);
        }
        return out;
    }
    // Game times of the SDK's load calls of one format.
    std::vector<double> loadTimes(const std::string& format) const {
        std::vector<double> out;
        for (const Stamped& s : stamped)
            if (s.event.service == "mediation_ads" && s.event.kind == "call" && s.event.name == "load" &&
                s.event.params.find("\"" + format + "\"") != std::string::npos)
                out.push_back(s.time);
        return out;
    }
    std::size_t mark() const { return stamped.size(); }

    // Presses and releases the pointer over a UI object's centre.
    void tap(SceneObject& o) {
        Vec2 p = o.get<UiElement>()->screenRect().center();
        input.pointerDown(p);
        frames(1);
        input.pointerUp(p);
        frames(1);
    }

    struct Reset {
        Reset() { resetProcessStatics(); }
    } reset;
    EventSink sink;
    std::vector<Stamped> stamped;
    MemoryPrefs prefs;
    HeadlessDevice device;
    GameAnalyticsStandIn gameAnalytics{sink};
    AppMetricsStandIn appMetrics{sink};
    AttributionStandIn attribution{sink};
    InputSampler input;
    Engine engine;
    RemoteConfigStandIn remote;
    MediationAdsStandIn mediation;
    DirectAdsStandIn direct;
    MaxAdsManager* max = nullptr;
    GoogleAdMobController* admob = nullptr;
    AdmobCollapsableBanner* collapsible = nullptr;
    RewardedAdsController* facade = nullptr;
};

}  // namespace qs::test
