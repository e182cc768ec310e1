// The rewarded facade: which callback a reward reaches, requests that cannot be served, callbacks
// whose owner is gone, and callbacks that fail.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AdsWorld.h"
#include "platform/objects.h"

namespace qs {
namespace {

using test::AdsWorld;

// A behaviour that owns a reward callback, as a shop button does.
struct Owner : Behaviour {
    int rewards = 0;
    void onReward(bool) { ++rewards; }
};

void watchToTheEnd(AdsWorld& w) {
    w.frames(1);
    ASSERT_TRUE(w.mediation.act("reward"));
    w.frames(2);
}

TEST(RewardedFacade, ARequestWithNothingLoadedDoesNothingButItsCallbackStaysStored) {
    AdsWorld w;
    w.mediation.scriptLoads(MediationFormat::Rewarded, {false});
    w.settle();
    ASSERT_FALSE(w.max->IsRewardedLoaded);
    int first = 0, second = 0;
    std::size_t from = w.mark();
    w.facade->ShowRewardedAd([&](bool) { ++first; }, "Line_Unlocked_with_Video");
    EXPECT_EQ(MaxAdsManager::ad_placement_name_rwd, "Line_Unlocked_with_Video");
    EXPECT_EQ(w.mark(), from);  // no Click, no Fail, nothing shown
    EXPECT_FALSE(w.mediation.showing());

    // A later reward (here from the other network's path) still reaches this request's callback.
    w.facade->RewardedCompleteEvent("Admob");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Admob_Rewarded_Complete_Line_Unlocked_with_Video"}));

    // Two requests before a reward: only the second callback remains.
    w.seconds(2.6);
    ASSERT_TRUE(w.max->IsRewardedLoaded);
    w.facade->ShowRewardedAd([&](bool) { ++first; }, "Bg_Unlocked_with_Video");
    w.facade->ShowRewardedAd([&](bool) { ++second; }, "Skip_Level5");
    watchToTheEnd(w);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The callback is never cleared: another report calls it again.
    w.facade->RewardedCompleteEvent("Max");
    EXPECT_EQ(second, 2);
}

TEST(RewardedFacade, AGoneOwnerMakesTheStoredCallbackANoOpAndCompleteIsStillSent) {
    AdsWorld w;
    w.settle();
    Owner& owner = w.engine.create("shopButton").add<Owner>();
    w.facade->ShowRewardedAd(owner, [](Owner& o, bool earned) { o.onReward(earned); }, "cLine_Unlocked_with_Video");
    w.frames(1);
    w.engine.destroy(owner.object());  // the shop closed while the advert played
    std::size_t from = w.mark();
    ASSERT_TRUE(w.mediation.act("reward"));
    w.frames(2);
    EXPECT_TRUE(static_cast<bool>(w.facade->RewardActionResult));  // still stored
    EXPECT_EQ(w.names("remote_config", "event", from),
              (std::vector<std::string>{"Max_Rewarded_Complete_cLine_Unlocked_with_Video"}));

    // While the owner lives the bound callback reaches it.
    Owner& live = w.engine.create("shopButton2").add<Owner>();
    w.facade->RewardActionResult = RewardedAdsController::bind(live, [](Owner& o, bool e) { o.onReward(e); });
    w.facade->RewardedCompleteEvent("Max");
    EXPECT_EQ(live.rewards, 1);
}

#if defined(__cpp_exceptions)
TEST(RewardedFacade, AFailingCallbackIsReportedOnceAndPassedOnWithoutEndingTheGame) {
    AdsWorld w;
    w.settle();
    w.facade->ShowRewardedAd([](bool) { throw std::runtime_error("boom"); }, "Hint_Level_No 9");
    std::size_t from = w.mark();
    EXPECT_THROW(w.facade->RewardedCompleteEvent("Max"), std::runtime_error);
    EXPECT_EQ(w.names("game_analytics", "design", from), (std::vector<std::string>{"Exception_RMaxEventboom"}));
    EXPECT_TRUE(w.names("remote_config", "event", from).empty());  // no "Complete"

    // Through the manager's update: reported the same way, logged, and the game runs on.
    from = w.mark();
    watchToTheEnd(w);
    EXPECT_EQ(w.names("game_analytics", "design", from), (std::vector<std::string>{"Exception_RMaxEventboom"}));
    EXPECT_TRUE(w.engine.log().contains("MaxAdsManager: reward callback failed: boom"));
    EXPECT_FALSE(w.max->giveReward);
    w.frames(3);
}
#endif

}  // namespace
}  // namespace qs
