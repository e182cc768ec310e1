#pragma once
// Drives the mediation ad SDK: interstitial, banner, app-open and rewarded adverts.
#include <string>

#include "platform/engine.h"

namespace qs {

class MaxAdsManager : public Behaviour {
public:
    static Weak<MaxAdsManager> Insatance;
    static bool IsMemoryAvailable;
    static bool IsInterPresent;
    static std::string ad_placement_name_inter;
    static std::string ad_placement_name_rwd;

    bool IsRewardedLoaded = false;

    void awake() override;

    void ShowInterstitial(const std::string& _placement);
    void ShowRewardedAd(const std::string& _placement);
    void ShowMaxBanner();
    void HideBanner();
};

}  // namespace qs
