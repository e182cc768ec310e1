/*
 * Polls once per frame until the chosen format can be shown, asks for it, then sets done_ so later
 * frames do nothing. The two collapsible formats go to the direct network's banner object and skip
 * the mediation checks; the others wait until the manager reports its SDK initialized. For
 * "banner", a scene listener added in awake repeats the request until onDestroy removes it.
 */
#include "app/AdPreview.h"

#include "ads/AdmobCollapsableBanner.h"
#include "ads/MaxAdsManager.h"
#include "ads/RewardedAdsController.h"
#include "platform/engine.h"
#include "platform/mediation_ads.h"
#include "platform/ui.h"

namespace qs {

// Keep this list in step with the branches of update: a name accepted here without a branch there
// would poll without ever showing anything.
bool AdPreview::known(const std::string& f) {
    return f == "interstitial" || f == "rewarded" || f == "appopen" || f == "banner" || f == "collapsible" ||
           f == "collapsed";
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
    if (format == "collapsible" || format == "collapsed") {
        AdmobCollapsableBanner* banner = AdmobCollapsableBanner::instance.get();
        if (done_ || !banner) return;
        // Waiting for the control can take many frames; requested_ keeps each of them from
        // requesting another banner.
        if (!requested_) {
            banner->RequestBanner();
            requested_ = true;
        }
        if (format == "collapsible") {
            done_ = true;
            return;
        }
        // Collapsed as a player collapses it: its control pressed once it shows.
        for (Button* b : engine().findBehaviours<Button>()) {
            const std::string& n = b->object().name();
            // Prefix and suffix must both match: "directcollapsibleControl" has 24 characters, so
            // the suffix is compared from position 17.
            if (n.rfind("directcollapsible", 0) == 0 && n.size() > 7 && n.compare(n.size() - 7, 7, "Control") == 0) {
                b->click();
                done_ = true;
            }
        }
        return;
    }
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
            // Asked once; later frames only poll isReady, so a load that fails is not asked for
            // again here.
            max->ShowAppopenAdIfReady();
            loadAsked_ = true;
        }
    }
}

}  // namespace qs
