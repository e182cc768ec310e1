#include <gtest/gtest.h>

#include "ServicesWorld.h"
#include "services/AnalyticsManager.h"
#include "services/firebasecall.h"

namespace qs {
namespace {

using test::ServicesWorld;
using test::TempFile;
using Format = AppmetricaAnalytics::AdFormat;

// Member order matters: the file must exist before the services world takes its path. The hub's
// static placement names point into this object, so it must stay alive and in place while reports
// are made.
struct RevenueWorld {
    explicit RevenueWorld(bool gateOpen = true) : doc("{}"), w({doc.path()}) {
        // Sixty frames of a sixtieth give the gate component one second of engine time before the
        // hub exists. With gateOpen false the component is never created.
        if (gateOpen) {
            w.spawn<firebasecall>("firebasecall");
            w.frames(60);
        }
        hub = &w.spawn<AnalyticsManager>("AnalyticsManager");
        AnalyticsManager::interPlacementName = &interPlacement;
        AnalyticsManager::rewardedPlacementName = &rewardedPlacement;
        // Drops whatever start-up recorded, so the size checks count only the report under test.
        w.sink.clear();
    }
    TempFile doc;
    ServicesWorld w;
    AnalyticsManager* hub = nullptr;
    std::string interPlacement = "Level_Complete";
    std::string rewardedPlacement = "Hint";
};

TEST(Revenue, MediationImpressionsByNetworkAndFormat) {
    struct Case {
        const char* network;
        std::optional<std::string> format;
        std::vector<std::string> remoteEvents;
        const char* appMetricsType;
    };
    const Case cases[] = {
        // Google-served impressions never reach the remote service.
        {"AdMob", "BANNER", {}, "banner"},
        {"Google AdMob", "INTER", {}, "interstitial"},
        {"Google Ad Manager Native", "REWARDED", {}, "rewarded"},
        {"admob", "BANNER", {"ad_impression"}, "banner"},  // the network test is exact
        {"Unity Ads", "BANNER", {"ad_impression"}, "banner"},
        {"Unity Ads", "APPOPEN", {"ad_impression"}, "other"},
        {"Unity Ads", "INTER", {"ad_impression", "paid_int_Level_Complete"}, "interstitial"},
        {"Unity Ads", "REWARDED", {"ad_impression", "paid_Rwd_Hint"}, "rewarded"},
        {"Unity Ads", "inter", {"ad_impression"}, "other"},  // case matters: no paid event
        {"Unity Ads", std::nullopt, {"ad_impression"}, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " " + c.format.value_or("<absent>"));
        // A fresh world for each case, since reports pile up in the recorder and the checks below
        // expect exactly one per service.
        RevenueWorld r;
        r.hub->AdjustRevReport_Max("ignored", MaxImpressionData{"unit-1", c.format, c.network, 0.25});
        EXPECT_EQ(r.w.sink.names("remote_config", "event"), c.remoteEvents);
        // Attribution and app metrics get every impression.
        const auto attribution = r.w.sink.of("attribution");
        ASSERT_EQ(attribution.size(), 1u);
        EXPECT_EQ(attribution[0].name, "applovin_max_sdk");
        // Format and unit are joined here: INTER gives INTER_unit-1, and an absent format leaves
        // _unit-1. App metrics below gets the bare unit id.
        EXPECT_EQ(attribution[0].params, "{\"amount\":0.25,\"currency\":\"USD\",\"network\":\"" + std::string(c.network) +
                                             "\",\"adUnit\":\"" + c.format.value_or("") + "_unit-1\"}");
        const auto metrics = r.w.sink.of("app_metrics", "revenue");
        ASSERT_EQ(metrics.size(), 1u);
        EXPECT_EQ(metrics[0].params, "{\"amount\":0.25,\"currency\":\"USD\",\"adType\":\"" +
                                         std::string(c.appMetricsType) + "\",\"adNetwork\":\"" + c.network +
                                         "\",\"adUnitId\":\"unit-1\"}");
    }
}

TEST(Revenue, PaidInterstitialRepeatsTheImpressionParametersExactly) {
    RevenueWorld r;
    r.hub->AdjustRevReport_Max("x", MaxImpressionData{"inter-unit", std::string("INTER"), "Unity Ads", 0.0123});
    const auto events = r.w.sink.of("remote_config", "event");
    ASSERT_EQ(events.size(), 2u);
    const std::string params =
        R"({"ad_platform":"AppLovin","ad_source":"Unity Ads","ad_unit_name":"inter-unit","ad_format":"INTER",)"
        R"("value":0.0123,"currency":"USD"})";
    EXPECT_EQ(events[0].name, "ad_impression");
    EXPECT_EQ(events[0].params, params);
    EXPECT_EQ(events[1].name, "paid_int_Level_Complete");
    EXPECT_EQ(events[1].params, params);
    // The order across services: attribution, app metrics, then the remote service.
    EXPECT_EQ(r.w.sink.events().front().service, "attribution");
    EXPECT_EQ(r.w.sink.events()[1].service, "app_metrics");
}

TEST(Revenue, ClosedGateDropsOnlyTheRemoteCopies) {
    RevenueWorld r(false);
    // With the gate open this impression would give two remote events, so the empty list comes
    // from the gate and not from the network or format.
    r.hub->AdjustRevReport_Max("x", MaxImpressionData{"u", std::string("REWARDED"), "Unity Ads", 1.0});
    EXPECT_TRUE(r.w.sink.of("remote_config").empty());
    EXPECT_EQ(r.w.sink.of("attribution").size(), 1u);
    EXPECT_EQ(r.w.sink.of("app_metrics").size(), 1u);
}

// Rounded to float and widened again, 1234 micros becomes 0.0012339999666437507 and not 0.001234,
// and reports carry that value. 1.5 fits a float exactly, so it cannot show the difference.
TEST(Revenue, DirectNetworkMicrosConvertInSinglePrecision) {
    EXPECT_EQ(adRevenueFromMicros(1500000), 1.5);
    EXPECT_EQ(adRevenueFromMicros(1234), 0.0012339999666437507);
    EXPECT_NE(adRevenueFromMicros(1234), 0.001234);
    EXPECT_EQ(adRevenueFromMicros(0), 0.0);

    RevenueWorld r;
    // The gate is open, yet the whole trace is two lines: this path sends nothing to the remote
    // service, and attribution gets neither network nor unit.
    r.hub->AdjustRevReport_Admob(adRevenueFromMicros(1500000), Format::Collapsible, "banner-unit");
    EXPECT_EQ(test::trace(r.w.sink),
              (std::vector<std::string>{
                  R"(attribution revenue admob_sdk {"amount":1.5,"currency":"USD"})",
                  R"(app_metrics revenue adRevenue {"amount":1.5,"currency":"USD","adType":"other","adNetwork":"Admob_Native","adUnitId":"banner-unit"})",
              }));
    // Without this, index 0 below would still be the 1.5 report.
    r.w.sink.clear();
    r.hub->AdjustRevReport_Admob(adRevenueFromMicros(1234), Format::Rewarded, "rw");
    EXPECT_EQ(r.w.sink.of("attribution")[0].params, R"({"amount":0.0012339999666437507,"currency":"USD"})");
}

TEST(Revenue, AppMetricsTypesAndPlacement) {
    const std::pair<Format, AppMetricsAdType> table[] = {
        {Format::Banner, AppMetricsAdType::Banner},         {Format::MREC, AppMetricsAdType::Mrec},
        {Format::Interstitial, AppMetricsAdType::Interstitial}, {Format::Rewarded, AppMetricsAdType::Rewarded},
        {Format::AppOpen, AppMetricsAdType::Other},         {Format::NativeAd, AppMetricsAdType::Native},
        {Format::Collapsible, AppMetricsAdType::Other},     {Format::RewardedInter, AppMetricsAdType::Other},
        {Format::None, AppMetricsAdType::Other},            {static_cast<Format>(12), AppMetricsAdType::Other},
    };
    for (auto [format, type] : table) EXPECT_EQ(AppmetricaAnalytics::GetAdType(format), type);

    RevenueWorld r;
    MaxImpressionData ad{"u", std::string("INTER"), "Net", 2.0};
    // Three calls leave two reports, because a null impression is skipped. The placement
    // Level_Complete arrives in lower case, and an empty placement leaves its key out.
    AppmetricaAnalytics::ReportRevenue_Applovin(r.w.engine, &ad, Format::Interstitial, "Level_Complete");
    AppmetricaAnalytics::ReportRevenue_Applovin(r.w.engine, nullptr, Format::Interstitial, "x");
    AppmetricaAnalytics::ReportRevenue_Admob(r.w.engine, 3.0, Format::Banner, "b", "");
    const auto reports = r.w.sink.of("app_metrics", "revenue");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].params, R"({"amount":2.0,"currency":"USD","adType":"interstitial","adNetwork":"Net","adUnitId":"u","placement":"level_complete"})");
    EXPECT_EQ(reports[1].params, R"({"amount":3.0,"currency":"USD","adType":"banner","adNetwork":"Admob_Native","adUnitId":"b"})");
}

}  // namespace
}  // namespace qs
