#include "ads/MaxAdsManager.h"

namespace qs {

Weak<MaxAdsManager> MaxAdsManager::Insatance;
bool MaxAdsManager::IsMemoryAvailable;
bool MaxAdsManager::IsInterPresent;
std::string MaxAdsManager::ad_placement_name_inter;
std::string MaxAdsManager::ad_placement_name_rwd;

namespace {
void initialValues() {
    MaxAdsManager::Insatance.reset();
    MaxAdsManager::IsMemoryAvailable = false;
    MaxAdsManager::IsInterPresent = false;
    MaxAdsManager::ad_placement_name_inter.clear();
    MaxAdsManager::ad_placement_name_rwd.clear();
}
const StaticReset resetStatics{initialValues};
}  // namespace

void MaxAdsManager::awake() {
    if (!Insatance) Insatance = weak<MaxAdsManager>();
    IsMemoryAvailable = true;
}

void MaxAdsManager::ShowInterstitial(const std::string& _placement) { ad_placement_name_inter = _placement; }
void MaxAdsManager::ShowRewardedAd(const std::string&) {}
void MaxAdsManager::ShowMaxBanner() {}
void MaxAdsManager::HideBanner() {}

}  // namespace qs
