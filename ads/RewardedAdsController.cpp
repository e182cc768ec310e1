/*
 * Carries a rewarded request to the mediation manager and its outcome back. A request stores its
 * callback and placement, then goes on only while an advert is loaded. An earned reward returns
 * through RewardedCompleteEvent, which runs that callback and then sends the analytics event. A
 * RewardedShowing that closes unearned reaches the facade through the static Instance.
 */
#include "ads/RewardedAdsController.h"

#include <exception>

#include "ads/MaxAdsManager.h"
#include "platform/engine.h"
#include "platform/game_analytics.h"
#include "platform/statics.h"
#include "services/AnalyticsManager.h"

namespace qs {

Weak<RewardedAdsController> RewardedAdsController::Instance;

namespace {
void initialValues() { RewardedAdsController::Instance.reset(); }
[[maybe_unused]] const bool registered = (initialValues(), registerStaticReset(initialValues), true);
}  // namespace

void RewardedAdsController::awake() {
    if (!Instance) Instance = weak<RewardedAdsController>();
    if (!object().parent()) engine().makePersistent(object());
}

void RewardedAdsController::ShowRewardedAd(Callback callback, const std::string& _placement) {
    // Stored before the check, so a request made with no advert loaded still replaces the previous
    // callback.
    RewardActionResult = std::move(callback);
    MaxAdsManager::ad_placement_name_rwd = _placement;
    if (!isMaxRewardedAvailable()) return;
    MaxAdsManager::Insatance->ShowRewardedAd(_placement);
}

void RewardedAdsController::rewardMissed() {
    // Runs a copy, so a handler that assigns RewardMissed does not destroy the function being
    // executed.
    if (std::function<void()> missed = RewardMissed) missed();
}

void RewardedShowing::closed() {
    // Worked out before on_ is cleared: began then closed is a miss, while a second closed finds
    // on_ false and stays silent.
    const bool missed = on_ && !earned_;
    on_ = false;
    if (!missed) return;
    if (RewardedAdsController* facade = RewardedAdsController::Instance.get()) facade->rewardMissed();
}

bool RewardedAdsController::isMaxRewardedAvailable() const {
    MaxAdsManager* max = MaxAdsManager::Insatance.get();
    return max && max->IsRewardedLoaded;
}

void RewardedAdsController::complete(const std::string& sdkName) {
    // Copied, so a callback that makes a new request (replacing this one) runs to its end.
    if (Callback callback = RewardActionResult) callback(true);
    if (AnalyticsManager* a = AnalyticsManager::instance.get())
        a->SendAdEvent(sdkName, "Rewarded", "Complete", MaxAdsManager::ad_placement_name_rwd);
    else
        engine().log("RewardedAdsController: no analytics hub; Complete event dropped");
}

void RewardedAdsController::reportError(const std::string& text) {
    if (GameAnalyticsService* ga = engine().service<GameAnalyticsService>())
        ga->newDesignEvent("Exception_RMaxEvent" + text);
    engine().log("RewardedAdsController: reward delivery failed: " + text);
}

void RewardedAdsController::RewardedCompleteEvent(const std::string& sdkName) {
#if defined(__cpp_exceptions)
    // A throw from the callback skips the analytics event; the bare throw passes on the original
    // exception with its type.
    try {
        complete(sdkName);
    } catch (const std::exception& e) {
        reportError(e.what());
        throw;
    } catch (...) {
        reportError("unknown error");
        throw;
    }
#else
    complete(sdkName);
#endif
}

}  // namespace qs
