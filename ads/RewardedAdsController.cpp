#include "ads/RewardedAdsController.h"

#include "ads/MaxAdsManager.h"

namespace qs {

Weak<RewardedAdsController> RewardedAdsController::Instance;

namespace {
const StaticReset resetInstance{[] { RewardedAdsController::Instance.reset(); }};
}  // namespace

void RewardedAdsController::awake() {
    if (!Instance) Instance = weak<RewardedAdsController>();
}

void RewardedAdsController::ShowRewardedAd(Callback callback, const std::string& _placement) {
    RewardActionResult = std::move(callback);
    MaxAdsManager::ad_placement_name_rwd = _placement;
    if (!isMaxRewardedAvailable()) return;
    if (MaxAdsManager* max = MaxAdsManager::Insatance.get()) max->ShowRewardedAd(_placement);
}

bool RewardedAdsController::isMaxRewardedAvailable() const {
    MaxAdsManager* max = MaxAdsManager::Insatance.get();
    return max && max->IsRewardedLoaded;
}

void RewardedAdsController::RewardedCompleteEvent(const std::string&) {
    if (RewardActionResult) RewardActionResult(true);
}

}  // namespace qs
