#pragma once
// Drives the mediation ad SDK: interstitial, banner, app-open and rewarded adverts. It keeps the
// interstitial and the rewarded advert loaded (reloading after each show, retrying failed loads
// with a doubling wait), shows them on request, shows an app-open advert on return from the
// background, and passes rewards to the rewarded facade in its per-frame update.
#include <string>

#include "ads/RewardedAdsController.h"
#include "platform/objects.h"
#include "platform/mediation_ads.h"

namespace qs {

class MaxAdsManager : public Behaviour {
public:
    static Weak<MaxAdsManager> Insatance;
    // Memory gate: closed, interstitial and rewarded loads and rewarded shows are skipped.
    static bool IsMemoryAvailable;
    // A full-screen advert of either network was just presented; it suppresses one app-open advert.
    static bool IsInterPresent;
    static std::string ad_placement_name_inter;
    static std::string ad_placement_name_rwd;

    // Settings of the build, filled in by whoever creates the manager.
    std::string MaxSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string AppOpenAdUnitId;
    std::string BannerAdUnitId;

    bool IsRewardedLoaded = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool giveReward = false;
    RewardedShowing rewardedShowing;  // the rewarded advert on screen
    bool sdkInitialized = false;

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    void ShowInterstitial(const std::string& _placement);
    bool IsInterstitialReady() const;
    void ShowRewardedAd(const std::string& _placement);
    void ShowMaxBanner();
    void HideBanner();
    void ShowAppopenAdIfReady();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void isRamAvailable();
    bool TotalMemeoryAvailable();
    void ShowMaxDebuger();
    void LoadInterstitial();
    void LoadRewardedAd();

    // Seconds before the next try after the nth consecutive failed load (n >= 1): 2^n for the
    // interstitial without bound, 2^min(n, 6) for the rewarded advert. A wait too long for a
    // float is the longest float, which never comes due.
    static float interstitialRetryDelay(int failures);
    static float rewardedRetryDelay(int failures);

    // Loads in flight, as this manager started them.
    bool interstitialLoading() const { return interstitialLoading_; }

private:
    MediationAds* sdk() const;
    void onSdkInitialized();
    void InitializeBannerAds();
    void InitializeAppOpenAds();
    void onInterstitialLoadFailed();
    void onRewardedLoadFailed();
    void adEvent(const std::string& type, const std::string& action, const std::string& placement);
    void revenue(const std::string& adUnitId, const MediationAdInfo& info);
    void deliverReward();

    bool interstitialLoading_ = false;
    bool rewardedLoading_ = false;
};

}  // namespace qs
