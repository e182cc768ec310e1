// The direct network's controller and the collapsible banner against their SDK stand-in.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AdsWorld.h"
#include "flow/LevelManager.h"

namespace qs {
namespace {

using test::AdsWorld;

AdsWorld& directWorld(AdsWorld& w) {
    w.createDirect();
    w.settle();
    return w;
}

TEST(DirectBanners, ShowTwiceCreatesThenShowsAndEachRequestReplacesItsKind) {
    AdsWorld w;
    directWorld(w);
    w.admob->ShowBanner();  // creates, loads and hides
    w.seconds(0.6);
    auto banners = w.madeOf("banner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_TRUE(banners[0].loaded);
    EXPECT_FALSE(banners[0].visible);
    w.admob->ShowBanner();  // shows it
    EXPECT_TRUE(w.madeOf("banner")[0].visible);
    EXPECT_EQ(w.madeOf("banner").size(), 1u);

    w.admob->RequestBannerAd();
    w.admob->RequestRectBannerAd();
    w.admob->RequestRectBannerAd();
    w.seconds(0.6);
    banners = w.madeOf("banner");
    auto rects = w.madeOf("mrec");
    ASSERT_EQ(banners.size(), 2u);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(banners[0].destroyed, 1);
    EXPECT_EQ(banners[1].destroyed, 0);
    EXPECT_EQ(rects[0].destroyed, 1);
    EXPECT_TRUE(rects[1].visible);  // the rectangle is not hidden after its load

    // A destroyed view is forgotten: the next show asks for a new one instead of showing it.
    w.admob->DestroyBannerAd();
    w.admob->DestroyRectBannerAd();
    EXPECT_EQ(w.admob->bannerView, nullptr);
    EXPECT_EQ(w.admob->rectbannerView, nullptr);
    w.admob->ShowBanner();
    w.admob->DestroyBannerAd();
    w.admob->DestroyBannerAd();  // nothing left to destroy
    EXPECT_EQ(w.madeOf("banner").size(), 3u);
    EXPECT_TRUE(w.direct.destroyedTwice().empty());
    EXPECT_FALSE(w.engine.log().contains("on a destroyed banner view"));
}

TEST(DirectInterstitial, AFailedLoadIsRetriedOnlyByTheNextShow) {
    AdsWorld w;
    directWorld(w);
    w.direct.scriptLoads({false});
    w.admob->RequestAndLoadInterstitialAd();
    w.seconds(30);
    EXPECT_EQ(w.madeOf("interstitial").size(), 1u);
    EXPECT_TRUE(w.engine.log().contains("Interstitial ad failed to load with error: No fill."));

    std::size_t from = w.mark();
    w.admob->ShowInterstitialAd("Level_Complete");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Admob_Interstitial_Fail_Level_Complete", "Admob_Rew_Fail"}));
    EXPECT_EQ(w.madeOf("interstitial").size(), 2u);
    w.seconds(0.6);
    ASSERT_NE(w.admob->interstitialAd, nullptr);

    LevelManager::Interstitial_TimeCount = 30;
    MaxAdsManager::IsInterPresent = false;
    from = w.mark();
    w.admob->ShowInterstitialAd("Level_Complete");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Admob_Interstitial_Show_Level_Complete", "Admob_Rew_Show"}));
    EXPECT_TRUE(MaxAdsManager::IsInterPresent);
    EXPECT_EQ(LevelManager::Interstitial_TimeCount, 0);
    EXPECT_TRUE(w.direct.showing());
    // Closing reloads: the closed advert is released once and a new one asked for.
    ASSERT_TRUE(w.direct.act("close"));
    w.seconds(0.6);
    auto ads = w.madeOf("interstitial");
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(ads[1].destroyed, 1);
    EXPECT_NE(w.admob->interstitialAd, nullptr);

    // Destroyed here, it is forgotten: the next show fails and loads again.
    w.admob->DestroyInterstitialAd();
    EXPECT_EQ(w.admob->interstitialAd, nullptr);
    from = w.mark();
    w.admob->ShowInterstitialAd("Level_Complete");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Admob_Interstitial_Fail_Level_Complete", "Admob_Rew_Fail"}));
    EXPECT_TRUE(w.direct.destroyedTwice().empty());
}

TEST(DirectStandIn, PerKindLatencyAndOutcomesAndAScriptedShowFailure) {
    AdsWorld w;
    directWorld(w);
    w.direct.setLoadSeconds("interstitial", 3);
    w.direct.scriptLoads("interstitial", {false, true});
    w.direct.failShows("interstitial", 1);
    w.admob->RequestAndLoadInterstitialAd();
    w.admob->RequestRectBannerAd();  // its own kind keeps the shared latency and fill
    w.seconds(0.6);
    EXPECT_TRUE(w.madeOf("mrec")[0].loaded);
    EXPECT_FALSE(w.madeOf("interstitial")[0].failed);
    w.seconds(2.5);
    EXPECT_TRUE(w.madeOf("interstitial")[0].failed);
    w.admob->RequestAndLoadInterstitialAd();
    w.seconds(3.1);
    ASSERT_NE(w.admob->interstitialAd, nullptr);
    // The scripted failure spends the advert; the controller loads the next one at once.
    w.admob->ShowInterstitialAd("Level_Complete");
    w.frames(1);
    EXPECT_FALSE(w.direct.showing());
    EXPECT_TRUE(w.engine.log().contains("Interstitial ad failed to show with error: Scripted show failure."));
    EXPECT_EQ(w.madeOf("interstitial").size(), 3u);
}

TEST(DirectRewarded, OneLoadAtStartARewardReachesTheFacadesCurrentCallbackOnce) {
    AdsWorld w;
    w.mediation.scriptLoads(MediationFormat::Rewarded, {false});  // the mediation side has nothing
    directWorld(w);
    w.frames(1);
    EXPECT_EQ(w.madeOf("rewarded").size(), 1u);
    EXPECT_TRUE(w.madeOf("interstitial").empty());
    EXPECT_TRUE(w.madeOf("banner").empty());
    ASSERT_TRUE(w.admob->isRewardedAdLoaded());

    int old = 0, current = 0;
    w.facade->ShowRewardedAd([&](bool) { ++old; }, "Skip_Level3");
    w.facade->ShowRewardedAd([&](bool) { ++current; }, "Hint_Level_No 3");  // went nowhere: not loaded
    std::size_t from = w.mark();
    w.admob->ShowRewardAd("Hint_Level_No 3");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Admob_Rewarded_Click_Hint_Level_No 3", "Admob_Rewarded_Show_Hint_Level_No 3",
                                        "Admob_Rew_Show"}));
    EXPECT_TRUE(MaxAdsManager::IsInterPresent);
    w.frames(1);
    ASSERT_TRUE(w.direct.act("reward"));
    w.frames(2);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(old, 0);
    EXPECT_FALSE(w.admob->giveReward);
    w.frames(10);
    EXPECT_EQ(current, 1);

    // A new advert arriving while this one is on screen does not release the one on screen.
    w.admob->RequestAndLoadRewardedAd();
    w.seconds(0.6);
    auto ads = w.madeOf("rewarded");
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0].destroyed, 0);
    ASSERT_TRUE(w.direct.act("close"));
    w.seconds(0.6);  // closed: released now, and another load replaces the held one
    ads = w.madeOf("rewarded");
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(ads[0].destroyed, 1);
    EXPECT_EQ(ads[1].destroyed, 1);
    EXPECT_EQ(ads[2].destroyed, 0);
    EXPECT_TRUE(w.direct.destroyedTwice().empty());

    // Not ready: Click, then Fail, and a load.
    w.direct.scriptLoads({false});
    from = w.mark();
    w.admob->rewardedAd.reset();
    w.admob->ShowRewardAd("Skip_Level3");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Admob_Rewarded_Click_Skip_Level3", "Admob_Rew_Fail",
                                        "Admob_Rewarded_Fail_Skip_Level3"}));
    EXPECT_EQ(w.madeOf("rewarded").size(), 4u);
}

TEST(DirectRevenue, PaidMicrosArriveAsTheSinglePrecisionQuotient) {
    AdsWorld w;
    directWorld(w);
    w.frames(1);
    w.admob->ShowRewardAd("Skip_Level1");
    w.frames(2);
    bool found = false;
    for (const auto& s : w.stamped)
        if (s.event.service == "attribution" && s.event.name == "admob_sdk") {
            found = true;
            auto p = nlohmann::json::parse(s.event.params);
            EXPECT_DOUBLE_EQ(p.at("amount").get<double>(), static_cast<double>(21000.0f / 1000000.0f));
        }
    EXPECT_TRUE(found);
}

TEST(CollapsibleBanner, ViewsKeptAndClearedAcrossRequestsLoadsAndFailures) {
    AdsWorld w;
    firebasecall::Banner_Ad = true;
    directWorld(w);
    const std::string& maxUnit = w.max->BannerAdUnitId;
    w.max->ShowMaxBanner();
    ASSERT_TRUE(w.mediation.bannerVisible(maxUnit));

    auto destroyedSerials = [&] {
        std::vector<int> out;
        for (auto& m : w.madeOf("collapsible"))
            if (m.destroyed) out.push_back(m.serial);
        return out;
    };
    auto listed = [&] { return w.collapsible->_listBannerView.size(); };

    // One request that loads: listed, expanded, and the mediation banner steps aside.
    w.collapsible->RequestBanner();
    w.seconds(0.6);
    EXPECT_EQ(listed(), 1u);
    EXPECT_TRUE(w.madeOf("collapsible")[0].expanded);
    EXPECT_FALSE(w.mediation.bannerVisible(maxUnit));
    w.collapsible->HideBanner();  // one view: nothing changes
    EXPECT_EQ(listed(), 1u);

    // Up to eleven views are kept; the twelfth request clears the ten oldest.
    for (int i = 2; i <= 11; ++i) w.collapsible->RequestBanner();
    EXPECT_EQ(listed(), 11u);
    EXPECT_TRUE(destroyedSerials().empty());
    w.collapsible->RequestBanner();
    EXPECT_EQ(listed(), 2u);
    EXPECT_EQ(destroyedSerials().size(), 10u);
    w.seconds(0.6);

    // A failure with older views: they go, the list empties, the failed view is released, and the
    // mediation banner comes back.
    w.direct.scriptLoads({false});
    w.collapsible->RequestBanner();
    w.seconds(0.6);
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(destroyedSerials().size(), 13u);
    EXPECT_EQ(w.collapsible->currentBannerView, nullptr);
    EXPECT_TRUE(w.mediation.bannerVisible(maxUnit));

    // A failure with the failed view alone in the list keeps it listed (released by a later clean-up).
    w.direct.scriptLoads({false});
    w.collapsible->RequestBanner();
    w.seconds(0.6);
    EXPECT_EQ(listed(), 1u);
    w.collapsible->RequestBanner();
    w.seconds(0.6);
    EXPECT_EQ(listed(), 2u);
    w.collapsible->DestroyBannerView(true);
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(w.collapsible->currentBannerView, nullptr);

    // Every view made was released, each exactly once.
    for (auto& m : w.madeOf("collapsible")) EXPECT_EQ(m.destroyed, 1) << m.serial;
    EXPECT_TRUE(w.direct.destroyedTwice().empty());
}

TEST(CollapsibleBanner, AnOlderViewFailingKeepsTheCurrentOneListedForTheNextCleanUp) {
    AdsWorld w;
    directWorld(w);
    w.direct.scriptLoads({false, true});  // the older view fails, the newer one loads
    w.collapsible->RequestBanner();
    w.collapsible->RequestBanner();
    w.seconds(0.6);
    ASSERT_EQ(w.collapsible->_listBannerView.size(), 1u);
    EXPECT_EQ(w.collapsible->_listBannerView[0], w.collapsible->currentBannerView);
    w.collapsible->RequestBanner();
    w.seconds(0.6);
    w.collapsible->DestroyBannerView(true);
    for (auto& m : w.madeOf("collapsible")) {
        EXPECT_EQ(m.destroyed, 1) << m.serial;
        EXPECT_FALSE(m.visible) << m.serial;
    }
}

TEST(CollapsibleBanner, ItsControlCollapsesItAndAnEarlyLoadLeavesTheMediationBannerAlone) {
    AdsWorld w;
    firebasecall::Banner_Ad = true;
    w.createDirect();
    w.frames(2);
    w.collapsible->RequestBanner();  // loads before the mediation SDK is up: its hide is ignored
    w.settle();
    w.max->ShowMaxBanner();
    EXPECT_TRUE(w.mediation.bannerVisible(w.max->BannerAdUnitId));
    auto made = w.madeOf("collapsible");
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(made[0].expanded);
    SceneObject* control = w.engine.find("directcollapsible" + std::to_string(made[0].serial) + "Control");
    ASSERT_NE(control, nullptr);
    w.tap(*control);
    EXPECT_FALSE(w.madeOf("collapsible")[0].expanded);
    EXPECT_TRUE(w.madeOf("collapsible")[0].visible);
    SceneObject* strip = AdOverlay::in(w.engine).stripObject("directcollapsible" + std::to_string(made[0].serial));
    ASSERT_NE(strip, nullptr);
    EXPECT_FLOAT_EQ(strip->get<UiElement>()->rectInUnits().h, 160);
}

}  // namespace
}  // namespace qs
