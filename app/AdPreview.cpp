#include "app/AdPreview.h"

#include "ads/MaxAdsManager.h"
#include "ads/RewardedAdsController.h"
#include "platform/mediation_ads.h"

namespace qs {

bool AdPreview::known(const std::string& f) {
    return f == "interstitial" || f == "rewarded" || f == "appopen" || f == "banner";
}

void AdPreview::awake() {
    if (format != "banner") return;
    sceneListener_ = engine().onSceneLoaded([](const std::string&, int) {
        if (MaxAdsManager* max = MaxAdsManager::Insatance.get()) max->ShowMaxBanner();
    });
}

void AdPreview::onDestroy() {
    if (sceneListener_) engine().removeSceneLoaded(sceneListener_);
}

void AdPreview::update() {
    MaxAdsManager* max = MaxAdsManager::Insatance.get();
    MediationAds* sdk = engine().service<MediationAds>();
    if (done_ || !max || !sdk || !max->sdkInitialized) return;
    if (format == "banner") {
        max->ShowMaxBanner();
        done_ = true;
    } else if (format == "interstitial" && max->IsInterstitialReady()) {
        max->ShowInterstitial("Preview");
        done_ = true;
    } else if (format == "rewarded" && max->IsRewardedLoaded) {
        if (RewardedAdsController* facade = RewardedAdsController::Instance.get())
            facade->ShowRewardedAd([](bool) {}, "Preview");
        done_ = true;
    } else if (format == "appopen") {
        // An app-open advert is asked for on a return from the background: the first return only
        // loads one, the next shows it.
        if (sdk->isReady(MediationFormat::AppOpen, max->AppOpenAdUnitId)) {
            max->ShowAppopenAdIfReady();
            done_ = true;
        } else if (!loadAsked_) {
            max->ShowAppopenAdIfReady();
            loadAsked_ = true;
        }
    }
}

}  // namespace qs
