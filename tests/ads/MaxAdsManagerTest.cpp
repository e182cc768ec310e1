// The mediation manager against the SDK stand-in: start-up, the back-off, the show tables, reward
// delivery, the banner, the app-open advert and the memory gate.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "AdsWorld.h"
#include "flow/LevelManager.h"

namespace qs {
namespace {

using test::AdsWorld;

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(MaxBackOff, DelaysDoubleWithoutBoundForInterstitialsAndStopAt64ForRewarded) {
    struct Case {
        int failures;
        float interstitial, rewarded;
    };
    const Case cases[] = {{1, 2, 2},    {2, 4, 4},     {3, 8, 8},     {5, 32, 32},  {6, 64, 64},
                          {7, 128, 64}, {8, 256, 64},  {10, 1024, 64}, {30, 1073741824.0f, 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(MaxAdsManager::interstitialRetryDelay(c.failures), c.interstitial) << c.failures;
        EXPECT_EQ(MaxAdsManager::rewardedRetryDelay(c.failures), c.rewarded) << c.failures;
    }
    // 2^n past what a float holds is the longest float, never infinity or a wrapped value.
    for (int n : {128, 1024, 5000, INT_MAX}) {
        EXPECT_EQ(MaxAdsManager::interstitialRetryDelay(n), FLT_MAX) << n;
        EXPECT_EQ(MaxAdsManager::rewardedRetryDelay(n), 64.0f) << n;
    }
}

TEST(MaxStartUp, SetsUpTheFormatsInOrderOnceTheSdkIsInitialised) {
    AdsWorld w;
    // The frame rate is the last step of start-up: no SDK call sees it set.
    std::vector<int> rateAtCalls;
    w.sink.setListener([&](const ServiceEvent& e) {
        w.stamped.push_back({w.engine.time().time, e});
        if (e.service == "mediation_ads" && e.kind == "call") rateAtCalls.push_back(w.engine.time().targetFrameRate);
    });
    w.frames(2);
    EXPECT_EQ(rateAtCalls, (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(w.engine.time().targetFrameRate, 60);
    EXPECT_TRUE(MaxAdsManager::IsMemoryAvailable);
    EXPECT_EQ(MaxAdsManager::Insatance.get(), w.max);
    EXPECT_FALSE(w.max->sdkInitialized);
    EXPECT_EQ(w.names("mediation_ads", "call"),
              (std::vector<std::string>{"setInitializedHandler", "setSdkKey", "initialize"}));
    std::size_t from = w.mark();
    w.settle();
    EXPECT_TRUE(w.max->sdkInitialized);
    EXPECT_EQ(w.names("mediation_ads", "call", from),
              (std::vector<std::string>{"setCallbacks", "load", "createBanner", "setBannerExtraParameter",
                                        "setBannerBackgroundColor", "setCallbacks", "setCallbacks", "setCallbacks",
                                        "load"}));
    EXPECT_TRUE(w.max->IsInterstitialReady());
    EXPECT_TRUE(w.max->IsRewardedLoaded);
    // A second manager neither takes the static nor matters to the facade.
    MaxAdsManager& second = w.engine.create("another").add<MaxAdsManager>();
    EXPECT_NE(MaxAdsManager::Insatance.get(), &second);
}

TEST(MaxBackOff, InterstitialFailuresWaitTwoFourEightAndASuccessStartsOverAtTwo) {
    AdsWorld w;
    w.mediation.scriptLoads(MediationFormat::Interstitial, {false, false, false, true, false});
    w.seconds(0.1 + 0.5 + 2 + 0.5 + 4 + 0.5 + 8 + 0.5 + 0.2);
    // Loaded now; the next load comes after a show and close, and fails.
    EXPECT_EQ(w.max->interstitialRetryAttempt, 0);
    EXPECT_TRUE(w.max->IsInterstitialReady());
    w.max->ShowInterstitial("Level_Complete");
    w.frames(2);
    ASSERT_TRUE(w.mediation.act("close"));
    w.seconds(0.5 + 2 + 0.1);

    auto t = w.loadTimes("INTER");
    ASSERT_GE(t.size(), 6u);
    const double waits[] = {2, 4, 8};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i + 1] - (t[i] + 0.5), waits[i], 0.02) << i;
    EXPECT_NEAR(t[5] - (t[4] + 0.5), 2, 0.02);  // after the success the wait starts over
    auto remote = w.names("remote_config", "event");
    EXPECT_EQ(std::count(remote.begin(), remote.end(), "Max_Inter_FailToLoad"), 4);
}

TEST(MaxBackOff, RewardedFailuresClearTheLoadedFlagAndSendNoRemoteEvent) {
    AdsWorld w;
    w.mediation.scriptLoads(MediationFormat::Rewarded, {true});
    w.settle();
    ASSERT_TRUE(w.max->IsRewardedLoaded);
    w.mediation.scriptLoads(MediationFormat::Rewarded, std::deque<bool>(8, false));
    w.facade->ShowRewardedAd([](bool) {}, "Hint_Level_No 3");
    w.frames(2);
    ASSERT_TRUE(w.mediation.act("close"));
    std::size_t from = w.mark();
    w.seconds(0.5 + 2 + 0.5 + 4 + 0.5 + 8 + 0.5 + 16 + 0.5 + 32 + 0.5 + 64 + 0.5 + 64 + 0.6);
    EXPECT_FALSE(w.max->IsRewardedLoaded);
    EXPECT_EQ(w.max->rewardedRetryAttempt, 8);
    auto t = w.loadTimes("REWARDED");
    ASSERT_GE(t.size(), 9u);
    const double waits[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(t[i + 2] - (t[i + 1] + 0.5), waits[i], 0.02) << i;
    // Only the close is reported; rewarded load failures send no remote event.
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Rewarded_Closed_Hint_Level_No 3"}));
}

TEST(MaxBackOff, OneRetryChainPerFormatWhateverStartsTheLoads) {
    AdsWorld w;
    w.mediation.scriptLoads(MediationFormat::Interstitial, std::deque<bool>(50, false));
    w.seconds(0.1 + 0.5 + 0.05);  // first failure: a retry waits 2 s
    ASSERT_EQ(w.max->interstitialRetryAttempt, 1);
    // Shows that find nothing ready, while a load is in flight or a retry waits, add no chain.
    for (int i = 0; i < 5; ++i) {
        w.max->ShowInterstitial("Level_Complete");
        w.frames(3);
    }
    EXPECT_EQ(w.mediation.loadsStarted(MediationFormat::Interstitial), 2);  // the first, and one from a show
    w.seconds(0.6);
    EXPECT_EQ(w.max->interstitialRetryAttempt, 2);
    // From here on only the one waiting retry loads: 2 s (already waiting), then 8, 16 ...
    w.seconds(2 + 0.5 + 8 + 0.5 + 16 + 0.5);
    EXPECT_EQ(w.mediation.loadsStarted(MediationFormat::Interstitial), 5);
    EXPECT_EQ(w.max->interstitialRetryAttempt, 5);
    // A load is never started while an advert waits to be shown.
    AdsWorld ok;
    ok.settle();
    int before = ok.mediation.loadsStarted(MediationFormat::Interstitial);
    ok.max->LoadInterstitial();
    ok.max->LoadRewardedAd();
    EXPECT_EQ(ok.mediation.loadsStarted(MediationFormat::Interstitial), before);
    EXPECT_EQ(ok.mediation.loadsStarted(MediationFormat::Rewarded), 1);
}

TEST(MaxShow, InterstitialNotReadyReadyAndClosed) {
    AdsWorld w;
    w.mediation.scriptLoads(MediationFormat::Interstitial, {false});
    w.settle();
    LevelManager::Interstitial_TimeCount = 42;

    std::size_t from = w.mark();
    w.max->ShowInterstitial("Level_Complete");
    EXPECT_EQ(MaxAdsManager::ad_placement_name_inter, "Level_Complete");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Interstitial_Fail_Level_Complete", "Max_Inter_Fail"}));
    EXPECT_EQ(w.names("game_analytics", "design", from),
              (std::vector<std::string>{"Max_Interstitial_Fail_Level_Complete"}));
    EXPECT_TRUE(w.max->interstitialLoading());  // the show started a load
    EXPECT_EQ(LevelManager::Interstitial_TimeCount, 42);
    EXPECT_FALSE(MaxAdsManager::IsInterPresent);

    w.seconds(0.6);
    ASSERT_TRUE(w.max->IsInterstitialReady());
    from = w.mark();
    w.max->ShowInterstitial("Level_Complete");
    EXPECT_EQ(LevelManager::Interstitial_TimeCount, 0);
    EXPECT_TRUE(MaxAdsManager::IsInterPresent);
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Interstitial_Show_Level_Complete", "Max_Inter_Show"}));
    EXPECT_TRUE(w.mediation.showing());
    w.frames(1);
    // The impression is paid, with the placement in the revenue event.
    EXPECT_TRUE(has(w.names("remote_config", "event", from), "paid_int_Level_Complete"));

    // A tap on the advert itself is a click.
    from = w.mark();
    w.tap(*w.engine.find("adCard"));
    w.frames(1);
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Interstitial_Clicked_Level_Complete"}));

    LevelManager::Interstitial_TimeCount = 7;
    from = w.mark();
    ASSERT_TRUE(w.mediation.act("close"));
    w.frames(1);
    EXPECT_EQ(LevelManager::Interstitial_TimeCount, 0);
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Interstitial_Closed_Level_Complete"}));
    EXPECT_TRUE(w.max->interstitialLoading());
    EXPECT_FALSE(w.mediation.showing());
}

TEST(MaxShow, ADisplayFailureReloadsAtOnceWithoutAnEventOrABackOff) {
    AdsWorld w;
    w.settle();
    w.max->ShowInterstitial("Level_Complete");
    w.frames(1);
    std::size_t from = w.mark();
    ASSERT_TRUE(w.mediation.act("fail"));
    EXPECT_FALSE(AdOverlay::in(w.engine).fullScreenShowing());
    w.frames(1);
    EXPECT_TRUE(w.max->interstitialLoading());
    EXPECT_EQ(w.max->interstitialRetryAttempt, 0);
    EXPECT_TRUE(w.names("remote_config", "event", from).empty());
    EXPECT_EQ(w.names("mediation_ads", "", from), (std::vector<std::string>{"displayFailed", "load"}));
    EXPECT_FALSE(w.mediation.act("close"));  // nothing left on screen
}

TEST(MaxShow, RewardedWithTheGateClosedSendsNothingAtAll) {
    AdsWorld w;
    w.settle();
    MaxAdsManager::IsMemoryAvailable = false;
    std::size_t from = w.mark();
    w.max->ShowRewardedAd("Skip_Level4");
    w.frames(3);
    EXPECT_EQ(w.mark(), from);
    EXPECT_FALSE(w.mediation.showing());
    // With the gate closed loads are skipped too, so nothing fails and nothing retries.
    w.max->LoadInterstitial();
    EXPECT_FALSE(w.max->interstitialLoading());
}

TEST(MaxShow, RewardedReadyAndNotReady) {
    AdsWorld w;
    w.settle();
    std::size_t from = w.mark();
    w.max->ShowRewardedAd("Skip_Level4");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Rewarded_Click_Skip_Level4", "Max_Rewarded_Show_Skip_Level4",
                                        "Max_Rew_Show"}));
    EXPECT_TRUE(MaxAdsManager::IsInterPresent);
    w.frames(1);
    ASSERT_TRUE(w.mediation.act("close"));
    w.frames(1);
    // Shown and closed: nothing is ready until the reload answers; the show fails without a load.
    from = w.mark();
    w.max->ShowRewardedAd("Skip_Level4");
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Rewarded_Click_Skip_Level4", "Max_Rewarded_Fail_Skip_Level4",
                                        "Max_Rew_Fail"}));
    EXPECT_EQ(w.mediation.loadsStarted(MediationFormat::Rewarded), 2);  // the first and the one after close
}

TEST(MaxReward, ReachesTheCallbackOnceInTheFirstUpdateAfterTheSdkReportedIt) {
    AdsWorld w;
    w.settle();
    int rewards = 0;
    w.facade->ShowRewardedAd([&](bool earned) { rewards += earned ? 1 : 100; }, "Hint_Level_No 2");
    w.frames(1);
    ASSERT_TRUE(w.mediation.act("reward"));  // watched to the end
    w.frames(1);                              // the SDK reports the reward in this frame's timers
    EXPECT_TRUE(w.max->giveReward);
    EXPECT_EQ(rewards, 0);
    std::size_t from = w.mark();
    w.frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(w.max->giveReward);
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Rewarded_Complete_Hint_Level_No 2"}));
    w.frames(30);
    ASSERT_TRUE(w.mediation.act("close"));
    w.frames(5);
    EXPECT_EQ(rewards, 1);

    // Closed before the countdown ends: no reward.
    w.seconds(0.6);
    w.facade->ShowRewardedAd([&](bool) { rewards += 10; }, "Skip_Level2");
    w.seconds(2);
    ASSERT_TRUE(w.mediation.act("close"));
    w.seconds(6);
    EXPECT_EQ(rewards, 1);
    // Left to run, the countdown itself grants it.
    w.facade->ShowRewardedAd([&](bool) { rewards += 10; }, "Skip_Level2");
    w.seconds(5.1);
    EXPECT_EQ(rewards, 11);
}

TEST(MaxBanner, ShowBeforeInitialisationIsHonouredAndTheRemoteFlagRules) {
    AdsWorld w;
    firebasecall::Banner_Ad = true;
    w.frames(1);
    w.max->ShowMaxBanner();  // before the SDK is up: the banner does not exist yet
    w.max->HideBanner();     // ignored until the SDK is initialised
    const std::string& unit = w.max->BannerAdUnitId;
    EXPECT_FALSE(w.mediation.bannerVisible(unit));
    w.settle();
    EXPECT_TRUE(w.mediation.bannerVisible(unit));
    EXPECT_TRUE(AdOverlay::in(w.engine).stripVisible(MediationAdsStandIn::bannerStripId(unit)));
    auto paidBanners = [&] {
        int n = 0;
        for (auto& s : w.stamped)
            n += s.event.name == "revenuePaid" && s.event.params.find("\"BANNER\"") != std::string::npos;
        return n;
    };
    EXPECT_EQ(paidBanners(), 1);  // shown before it existed, paid once it is on screen
    w.max->HideBanner();
    EXPECT_FALSE(w.mediation.bannerVisible(unit));
    firebasecall::Banner_Ad = false;
    w.max->ShowMaxBanner();
    EXPECT_FALSE(w.mediation.bannerVisible(unit));
    firebasecall::Banner_Ad = true;
    w.max->ShowMaxBanner();
    EXPECT_TRUE(w.mediation.bannerVisible(unit));
    w.frames(1);
    EXPECT_EQ(paidBanners(), 2);  // each time it comes back on screen
    w.max->ShowMaxBanner();
    w.frames(1);
    EXPECT_EQ(paidBanners(), 2);  // already showing
}

TEST(MaxAppOpen, TwoReturnsFromBackgroundAfterAFullScreenAdvert) {
    AdsWorld w;
    w.engine.applicationPause(true);
    w.engine.applicationPause(false);  // before initialisation: nothing at all
    EXPECT_EQ(w.mediation.loadsStarted(MediationFormat::AppOpen), 0);
    w.settle();
    w.max->ShowInterstitial("Level_Complete");
    w.frames(1);
    ASSERT_TRUE(w.mediation.act("close"));
    w.frames(1);
    ASSERT_TRUE(MaxAdsManager::IsInterPresent);

    struct Step {
        bool interPresentAfter;
        int appOpenLoads;
        bool appOpenShown;
    };
    // 1: the advert just shown suppresses the app-open and clears the flag.
    // 2: the first try only starts the first app-open load.
    // 3: now one is ready: it is shown (and the next one is requested when it is displayed).
    const Step steps[] = {{false, 0, false}, {false, 1, false}, {false, 2, true}};
    int i = 0;
    for (const Step& s : steps) {
        std::size_t from = w.mark();
        w.engine.applicationPause(true);
        w.engine.applicationPause(false);
        w.seconds(0.6);
        EXPECT_EQ(MaxAdsManager::IsInterPresent, s.interPresentAfter) << i;
        EXPECT_EQ(w.mediation.loadsStarted(MediationFormat::AppOpen), s.appOpenLoads) << i;
        EXPECT_EQ(has(w.names("remote_config", "event", from), "Max_AppOpen_Show_"), s.appOpenShown) << i;
        ++i;
    }
    ASSERT_TRUE(w.mediation.act("close"));
    // A rewarded advert suppresses the next one the same way.
    w.seconds(0.6);
    w.facade->ShowRewardedAd([](bool) {}, "Skip_Level1");
    ASSERT_TRUE(w.mediation.act("close"));
    std::size_t from = w.mark();
    w.engine.applicationPause(true);
    w.engine.applicationPause(false);
    w.frames(2);
    EXPECT_FALSE(has(w.names("remote_config", "event", from), "Max_AppOpen_Show_"));
    EXPECT_FALSE(MaxAdsManager::IsInterPresent);
}

// The app-open advert belongs to the return: going to the background neither loads nor shows
// one, coming back does.
TEST(MaxAppOpen, IsTriedOnReturnNotOnLeaving) {
    AdsWorld w;
    w.settle();
    const struct {
        int loadsAfterLeaving, loadsAfterReturn;
        bool shownOnReturn;
    } visits[] = {{0, 1, false}, {1, 2, true}};  // the first return loads one, the second shows it
    int i = 0;
    for (const auto& v : visits) {
        SCOPED_TRACE(i++);
        std::size_t from = w.mark();
        w.engine.applicationPause(true);
        EXPECT_EQ(w.mediation.loadsStarted(MediationFormat::AppOpen), v.loadsAfterLeaving);
        EXPECT_FALSE(has(w.names("remote_config", "event", from), "Max_AppOpen_Show_"));
        w.engine.applicationPause(false);
        w.seconds(0.6);
        EXPECT_EQ(w.mediation.loadsStarted(MediationFormat::AppOpen), v.loadsAfterReturn);
        EXPECT_EQ(has(w.names("remote_config", "event", from), "Max_AppOpen_Show_"), v.shownOnReturn);
    }
}

TEST(MaxMemoryGate, OpensFromExactly201MebibytesAndStaysClosedWhenTheQueryFails) {
    struct Case {
        long long available;
        bool open;
    };
    const Case cases[] = {{201LL * 1048576, true}, {201LL * 1048576 - 1, false}, {0, false},
                          {8LL << 30, true},       {-1, false}};
    for (const Case& c : cases) {
        AdsWorld w(test::quickAds(), true);
        w.device.setAvailableMemoryBytes(c.available);
        EXPECT_EQ(w.max->TotalMemeoryAvailable(), c.open) << c.available;
        EXPECT_EQ(MaxAdsManager::IsMemoryAvailable, c.open) << c.available;
        w.max->isRamAvailable();
        EXPECT_TRUE(MaxAdsManager::IsMemoryAvailable);
    }
}

TEST(MaxStartUp, WithoutAnSdkTheManagerLogsOnceAndDoesNothing) {
    AdsWorld w;
    w.engine.provide<MediationAds>(nullptr);
    w.frames(3);
    w.max->ShowInterstitial("Level_Complete");
    w.max->ShowRewardedAd("x");
    w.max->ShowMaxBanner();
    w.engine.applicationPause(true);
    w.engine.applicationPause(false);
    EXPECT_EQ(w.names("mediation_ads").size(), 0u);
    EXPECT_TRUE(w.engine.log().contains("MaxAdsManager: no mediation ad SDK"));
}

}  // namespace
}  // namespace qs
