/*
 * Requests collapsible bottom banners from the direct ad SDK and swaps them with the mediation
 * banner of MaxAdsManager. RequestBanner first lets DestroyBannerView prune old views, then
 * creates a view, keeps it as the current one and adds it to the list. The view's callbacks hide
 * the mediation banner on a load and ask for it back on a failure. The list holds the views still
 * to be destroyed, so a view has to be in it, or be the current one, for a clean-up to reach it.
 */
#include "ads/AdmobCollapsableBanner.h"

#include <algorithm>

#include "ads/MaxAdsManager.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "services/AnalyticsManager.h"

namespace qs {

Weak<AdmobCollapsableBanner> AdmobCollapsableBanner::instance;
std::string AdmobCollapsableBanner::bannerID;

namespace {
void initialValues() { AdmobCollapsableBanner::instance.reset(); }
// The comma expression runs the reset once during static initialisation and then registers it. It
// must stay below the definition of instance, which has to be constructed first.
[[maybe_unused]] const bool registered = (initialValues(), registerStaticReset(initialValues), true);

// The list without `view` (if it was there); whether it was.
bool removeFrom(std::vector<std::shared_ptr<DirectBannerView>>& list, const std::shared_ptr<DirectBannerView>& view) {
    auto it = std::find(list.begin(), list.end(), view);
    if (it == list.end() || !view) return false;
    list.erase(it);
    return true;
}
}  // namespace

void AdmobCollapsableBanner::start() {
    if (!object().parent()) engine().makePersistent(object());
    instance = weak<AdmobCollapsableBanner>();
}

void AdmobCollapsableBanner::release(const std::shared_ptr<DirectBannerView>& view) {
    if (view) view->destroy();
}

void AdmobCollapsableBanner::RequestBanner() {
    DestroyBannerView(false);
    engine().log("Creating banner view");
    DirectAds* sdk = engine().service<DirectAds>();
    if (!sdk) {
        engine().log("AdmobCollapsableBanner: no direct ad-network SDK");
        return;
    }
    currentBannerView = sdk->createBannerView(bannerID, DirectAdSize::AnchoredAdaptive, DirectAdPosition::Bottom);
    if (!currentBannerView) return;
    DirectAdRequest request;
    request.extras.push_back({"collapsible", "bottom"});
    currentBannerView->load(request);
    _listBannerView.push_back(currentBannerView);

    Weak<AdmobCollapsableBanner> self = weak<AdmobCollapsableBanner>();
    // Held weakly because the callback is stored in the view itself: a shared pointer there would
    // form a cycle and keep the view alive.
    std::weak_ptr<DirectBannerView> view = currentBannerView;
    currentBannerView->onLoaded = [] {
        if (MaxAdsManager* max = MaxAdsManager::Insatance.get()) max->HideBanner();
    };
    currentBannerView->onLoadFailed = [self, view](const DirectAdError&) {
        if (AdmobCollapsableBanner* me = self.get()) me->onLoadFailed(view);
        if (MaxAdsManager* max = MaxAdsManager::Insatance.get()) max->ShowMaxBanner();
    };
    currentBannerView->onPaid = [](const DirectAdValue& v) {
        if (AnalyticsManager* a = AnalyticsManager::instance.get())
            a->AdjustRevReport_Admob(adRevenueFromMicros(v.valueMicros), AppmetricaAnalytics::AdFormat::Collapsible,
                                     bannerID);
    };
}

void AdmobCollapsableBanner::onLoadFailed(const std::weak_ptr<DirectBannerView>& failed) {
    // Read before HideBanner, which empties a list of two or more and leaves the current view
    // unlisted. With A and B listed and B current, a failure of B destroys A and then B, while a
    // failure of A destroys A and lists B again. A list of one is left as it is.
    const bool cleared = _listBannerView.size() >= 2;
    HideBanner();
    if (!cleared || !currentBannerView) return;
    std::shared_ptr<DirectBannerView> view = failed.lock();
    if (view == currentBannerView) {
        // The failed current view, taken out of the list, would otherwise stay alive with nothing
        // left to release it.
        release(view);
        currentBannerView.reset();
    } else {
        // An older view failed: the current one stays listed, so a later clean-up releases it.
        _listBannerView.push_back(currentBannerView);
    }
}

void AdmobCollapsableBanner::DestroyBannerView(bool isForceDestroy) {
    if (isForceDestroy) {
        bool currentListed = false;
        for (auto& v : _listBannerView) {
            if (!v) continue;
            currentListed = currentListed || v == currentBannerView;
            release(v);
        }
        // A current view outside the list (taken out by a failure elsewhere) goes too.
        if (currentBannerView && !currentListed) release(currentBannerView);
        currentBannerView.reset();
        _listBannerView.clear();
        return;
    }
    // Pruning starts at the eleventh entry: with 11 views listed, the current one among them, 10
    // are destroyed and the list starts again with the current one.
    if (_listBannerView.size() <= 10) return;
    removeFrom(_listBannerView, currentBannerView);
    for (auto& v : _listBannerView) release(v);
    _listBannerView.clear();
    if (currentBannerView) _listBannerView.push_back(currentBannerView);
}

void AdmobCollapsableBanner::HideBanner() {
    // Fewer than two views means there is no batch to destroy. Otherwise the current view survives
    // but is no longer listed.
    if (_listBannerView.size() < 2) return;
    removeFrom(_listBannerView, currentBannerView);
    for (auto& v : _listBannerView) release(v);
    _listBannerView.clear();
}

}  // namespace qs
