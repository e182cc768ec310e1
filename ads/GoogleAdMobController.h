#pragma once
// Drives the direct ad-network SDK: a standard banner, a medium-rectangle banner, an interstitial
// and a rewarded advert. At start it initialises the SDK and loads one rewarded advert; the other
// formats load only when asked. Rewards go to the rewarded facade from the per-frame update.
#include <memory>
#include <string>
#include <vector>

#include "ads/RewardedAdsController.h"
#include "platform/direct_ads.h"
#include "platform/objects.h"
#include "services/AppmetricaAnalytics.h"

namespace qs {

class GoogleAdMobController : public Behaviour {
public:
    static Weak<GoogleAdMobController> instance;

    // Ad units, settings of the build.
    std::string bannerID;
    std::string rectbannerID;
    std::string interstitialID;
    std::string rewardAdUnitId;
    std::vector<std::string> deviceIds;

    std::shared_ptr<DirectBannerView> bannerView;
    std::shared_ptr<DirectBannerView> rectbannerView;
    std::shared_ptr<DirectFullScreenAd> interstitialAd;
    std::shared_ptr<DirectFullScreenAd> rewardedAd;
    bool giveReward = false;

    void awake() override;
    void start() override;
    void update() override;

    void RequestBannerAd();
    void ShowBanner();
    void DestroyBannerAd();
    void RequestRectBannerAd();
    void DestroyRectBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd(const std::string& _placement);
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    bool isRewardedAdLoaded() const;
    void ShowRewardAd(const std::string& _placement);
    void HandleUserEarnerReward(const DirectReward& args);
    void OpenAdInspector();
    void PrintStatus(const std::string& message);
    DirectAdRequest CreateAdRequest() const { return {}; }

private:
    DirectAds* sdk() const;
    std::shared_ptr<DirectBannerView> makeBanner(const std::string& unit, DirectAdSize size, DirectAdPosition position,
                                                 AppmetricaAnalytics::AdFormat format);
    // Destroys an advert unless it is on screen; that one is destroyed when it closes.
    void release(const std::shared_ptr<DirectFullScreenAd>& ad);
    void adEvent(const std::string& type, const std::string& action, const std::string& placement);
    void revenue(const DirectAdValue& value, AppmetricaAnalytics::AdFormat format, const std::string& unit);
    // The close, show-failure and paid callbacks a loaded interstitial or rewarded advert shares;
    // `reload` requests the next one of the same kind.
    void wireFullScreen(const std::shared_ptr<DirectFullScreenAd>& ad, const std::string& kind,
                        AppmetricaAnalytics::AdFormat format, const std::string& unit,
                        void (GoogleAdMobController::*reload)());
    // The answer to an interstitial or rewarded load: the advert takes `slot` (the one it
    // replaces is released) and is wired; a failure is printed. One that arrives after this
    // controller is gone is destroyed.
    DirectLoadDone onFullScreenLoad(std::shared_ptr<DirectFullScreenAd> GoogleAdMobController::*slot,
                                    const std::string& kind, AppmetricaAnalytics::AdFormat format,
                                    const std::string& unit, void (GoogleAdMobController::*reload)());

    bool initTaskPending_ = false;
    std::shared_ptr<DirectFullScreenAd> onScreen_;
    bool releaseOnClose_ = false;
    RewardedShowing rewardedShowing_;
};

}  // namespace qs
