/*
 * Loads, shows and releases the adverts of the direct ad SDK, and passes their rewards, events and
 * revenue on to the rest of the game. SDK callbacks reach the controller through a weak handle, so
 * one that fires after it is gone does not touch it. Initialisation and earned rewards only raise
 * flags, which update() acts on in a later frame. Interstitial and rewarded adverts share one
 * path: onFullScreenLoad puts the loaded advert in its slot, wireFullScreen attaches the
 * callbacks, and a close or a failed show requests the next. The advert being shown is also held
 * in onScreen_, so that release() can put off its destruction.
 */
#include "ads/GoogleAdMobController.h"

#include <exception>

#include "ads/InterstitialClock.h"
#include "ads/MaxAdsManager.h"
#include "ads/RewardedAdsController.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "services/AnalyticsManager.h"
#include "services/firebasecall.h"

namespace qs {

Weak<GoogleAdMobController> GoogleAdMobController::instance;

namespace {
void initialValues() { GoogleAdMobController::instance.reset(); }
[[maybe_unused]] const bool registered = (initialValues(), registerStaticReset(initialValues), true);
using Format = AppmetricaAnalytics::AdFormat;
}  // namespace

DirectAds* GoogleAdMobController::sdk() const { return engine().service<DirectAds>(); }

void GoogleAdMobController::awake() { instance = weak<GoogleAdMobController>(); }

void GoogleAdMobController::start() {
    if (!object().parent()) engine().makePersistent(object());
    DirectAds* s = sdk();
    if (!s) {
        engine().log("GoogleAdMobController: no direct ad-network SDK; no adverts from it");
        return;
    }
    // These settings go in before initialize(), and so before the first advert request, which
    // waits for the initialised callback.
    s->setPauseAppOnBackground(true);
    deviceIds = {"SIMULATOR"};
    s->setRequestConfiguration(-1, deviceIds);
    Weak<GoogleAdMobController> self = weak<GoogleAdMobController>();
    s->initialize([self] {
        // Continued in the next per-frame update, as the SDK's main-thread executor does.
        if (GoogleAdMobController* me = self.get()) me->initTaskPending_ = true;
    });
}

void GoogleAdMobController::update() {
    if (initTaskPending_) {
        // Dropped before the load, so each initialised callback leads to one rewarded request.
        initTaskPending_ = false;
        RequestAndLoadRewardedAd();
    }
    if (!giveReward) return;
    giveReward = false;  // cleared first, so one reward is delivered once
    RewardedAdsController* facade = RewardedAdsController::Instance.get();
    if (!facade) {
        engine().log("GoogleAdMobController: no rewarded facade; reward dropped");
        return;
    }
#if defined(__cpp_exceptions)
    // An exception from the game's reward code is logged here and does not unwind out of the frame
    // update. The reward is not tried again, because giveReward is already false. The macro picks
    // the plain call for builds without exceptions, where try would not compile.
    try {
        facade->RewardedCompleteEvent("Admob");
    } catch (const std::exception& e) {
        engine().log(std::string("GoogleAdMobController: reward callback failed: ") + e.what());
    } catch (...) {
        engine().log("GoogleAdMobController: reward callback failed");
    }
#else
    facade->RewardedCompleteEvent("Admob");
#endif
}

// --- banners

std::shared_ptr<DirectBannerView> GoogleAdMobController::makeBanner(const std::string& unit, DirectAdSize size,
                                                                    DirectAdPosition position, Format format) {
    // Returns null when there is no SDK or it creates no view, so callers must check the result.
    // The unit and format are captured by value, because revenue can be reported long after this
    // call has returned.
    DirectAds* s = sdk();
    if (!s) return nullptr;
    std::shared_ptr<DirectBannerView> view = s->createBannerView(unit, size, position);
    if (!view) return nullptr;
    Weak<GoogleAdMobController> self = weak<GoogleAdMobController>();
    view->onLoaded = [] {};
    view->onLoadFailed = [self](const DirectAdError& e) {
        if (GoogleAdMobController* me = self.get()) me->PrintStatus("Banner ad failed to load with error: " + e.message);
    };
    view->onImpression = [] {};
    view->onClicked = [] {};
    view->onOpened = [] {};
    view->onClosed = [] {};
    view->onPaid = [self, format, unit](const DirectAdValue& v) {
        if (GoogleAdMobController* me = self.get()) me->revenue(v, format, unit);
    };
    // Requested last, so every handler is in place before an answer can come.
    view->load(CreateAdRequest());
    return view;
}

void GoogleAdMobController::RequestBannerAd() {
    DestroyBannerAd();
    bannerView = makeBanner(bannerID, DirectAdSize::AnchoredAdaptive, DirectAdPosition::Top, Format::Banner);
    // Hidden straight after the request, even before it has loaded; making the banner visible is
    // left to ShowBanner.
    if (bannerView) bannerView->hide();
}

void GoogleAdMobController::ShowBanner() {
    if (bannerView)
        bannerView->show();
    else
        RequestBannerAd();
}

void GoogleAdMobController::DestroyBannerAd() {
    if (!bannerView) return;
    bannerView->destroy();
    bannerView.reset();  // a destroyed view is never shown again; the next show requests a new one
}

// Replaces any earlier rectangle banner. Unlike the standard banner it is not hidden after the
// request, so it needs no separate show call.
void GoogleAdMobController::RequestRectBannerAd() {
    DestroyRectBannerAd();
    rectbannerView =
        makeBanner(rectbannerID, DirectAdSize::MediumRectangle, DirectAdPosition::BottomLeft, Format::MREC);
}

void GoogleAdMobController::DestroyRectBannerAd() {
    if (!rectbannerView) return;
    rectbannerView->destroy();
    rectbannerView.reset();
}

// --- full-screen adverts

void GoogleAdMobController::release(const std::shared_ptr<DirectFullScreenAd>& ad) {
    if (!ad) return;
    // An advert on screen must not be destroyed under the player. The caller may drop its slot all
    // the same: onScreen_ keeps the object alive, and the flag tells onClosed to destroy it.
    if (ad == onScreen_) {
        releaseOnClose_ = true;
        return;
    }
    ad->destroy();
}

void GoogleAdMobController::wireFullScreen(const std::shared_ptr<DirectFullScreenAd>& ad, const std::string& kind,
                                           Format format, const std::string& unit,
                                           void (GoogleAdMobController::*reload)()) {
    Weak<GoogleAdMobController> self = weak<GoogleAdMobController>();
    // The callbacks live inside the advert, so a shared pointer captured here would form a cycle
    // and the advert would never be freed.
    std::weak_ptr<DirectFullScreenAd> held = ad;
    ad->onOpened = [] {};
    ad->onClosed = [self, held, reload, format] {
        GoogleAdMobController* c = self.get();
        if (!c) return;
        if (format == Format::Rewarded) c->rewardedShowing_.closed();
        // onScreen_ is cleared before the reload below. The interstitial reload releases the
        // advert in its slot, and release() would put off destroying the one just closed if it
        // still counted as being on screen.
        if (std::shared_ptr<DirectFullScreenAd> shown = held.lock(); shown && shown == c->onScreen_) {
            c->onScreen_.reset();
            if (c->releaseOnClose_) shown->destroy();
            c->releaseOnClose_ = false;
        }
        (c->*reload)();
    };
    ad->onImpression = [] {};
    ad->onClicked = [] {};
    ad->onFailedToShow = [self, held, kind, reload, format](const DirectAdError& e) {
        GoogleAdMobController* c = self.get();
        if (!c) return;
        // Only rewarded adverts take part in the rewarded showing; an interstitial shares these
        // callbacks but must not end one.
        if (format == Format::Rewarded) c->rewardedShowing_.failed();
        if (c->onScreen_ == held.lock()) c->onScreen_.reset();
        c->PrintStatus(kind + " ad failed to show with error: " + e.message);
        (c->*reload)();
    };
    ad->onPaid = [self, format, unit](const DirectAdValue& v) {
        if (GoogleAdMobController* c = self.get()) c->revenue(v, format, unit);
    };
}

DirectLoadDone GoogleAdMobController::onFullScreenLoad(std::shared_ptr<DirectFullScreenAd> GoogleAdMobController::*slot,
                                                      const std::string& kind, Format format, const std::string& unit,
                                                      void (GoogleAdMobController::*reload)()) {
    Weak<GoogleAdMobController> self = weak<GoogleAdMobController>();
    return [self, slot, kind, format, unit, reload](std::shared_ptr<DirectFullScreenAd> ad, const DirectAdError* error) {
        GoogleAdMobController* me = self.get();
        // No controller is left to own the advert, so it is destroyed here rather than dropped
        // while still loaded.
        if (!me) {
            if (ad) ad->destroy();
            return;
        }
        // A failed load is only printed, with no timed retry. The slot keeps what it held, and the
        // next show attempt that finds no usable advert requests again.
        if (error) {
            me->PrintStatus(kind + " ad failed to load with error: " + error->message);
            return;
        }
        if (!ad) return;
        // The advert it replaces is released, unless that one is on screen (released on close).
        std::shared_ptr<DirectFullScreenAd>& held = me->*slot;
        // Matters when a load finishes while the slot is still filled, as with a rewarded reload,
        // which leaves the old advert in place until the new one arrives. The comparison keeps an
        // advert from being released by its own arrival.
        if (held && held != ad) me->release(held);
        held = ad;
        me->wireFullScreen(ad, kind, format, unit, reload);
    };
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
    // The old interstitial is given up before the request, so the slot stays empty until the load
    // succeeds. This happens even when there is no SDK to load a new one.
    DestroyInterstitialAd();
    DirectAds* s = sdk();
    if (!s) return;
    s->loadInterstitial(interstitialID, CreateAdRequest(),
                        onFullScreenLoad(&GoogleAdMobController::interstitialAd, "Interstitial", Format::Interstitial,
                                         interstitialID, &GoogleAdMobController::RequestAndLoadInterstitialAd));
}

void GoogleAdMobController::ShowInterstitialAd(const std::string& _placement) {
    if (interstitialAd && interstitialAd->canShowAd()) {
        // Tells MaxAdsManager that the next return to the app comes from a full-screen advert, so
        // it skips its app-open advert once.
        MaxAdsManager::IsInterPresent = true;
        // Set before show(), so that a close or failure callback finds the advert it refers to.
        onScreen_ = interstitialAd;
        interstitialAd->show();
        InterstitialClock::seconds = 0;
        adEvent("Interstitial", "Show", _placement);
        // The rewarded event names on this path too: the game has always reported them so, and
        // the counts read from them rely on it.
        firebasecall::Event("Admob_Rew_Show");
    } else {
        adEvent("Interstitial", "Fail", _placement);
        firebasecall::Event("Admob_Rew_Fail");
        // The advert requested here serves a later call; this one ends without showing anything.
        RequestAndLoadInterstitialAd();
    }
}

void GoogleAdMobController::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    std::shared_ptr<DirectFullScreenAd> ad = std::move(interstitialAd);
    interstitialAd.reset();  // forgotten at once, so a destroyed advert is never shown
    release(ad);
}

void GoogleAdMobController::RequestAndLoadRewardedAd() {
    DirectAds* s = sdk();
    if (!s) return;
    s->loadRewarded(rewardAdUnitId, CreateAdRequest(),
                    onFullScreenLoad(&GoogleAdMobController::rewardedAd, "Rewarded", Format::Rewarded, rewardAdUnitId,
                                     &GoogleAdMobController::RequestAndLoadRewardedAd));
}

// A filled slot is not enough, since an advert already shown stays in it until its replacement
// arrives; canShowAd() decides.
bool GoogleAdMobController::isRewardedAdLoaded() const { return rewardedAd && rewardedAd->canShowAd(); }

void GoogleAdMobController::ShowRewardAd(const std::string& _placement) {
    // Sent before the readiness check, so each call reports a Click followed by either a Show or a
    // Fail.
    adEvent("Rewarded", "Click", _placement);
    if (isRewardedAdLoaded()) {
        MaxAdsManager::IsInterPresent = true;
        onScreen_ = rewardedAd;
        // The showing is opened before show(), so the rewarded, closed or failed call that follows
        // has one to act on.
        rewardedShowing_.began();
        Weak<GoogleAdMobController> self = weak<GoogleAdMobController>();
        rewardedAd->show([self](const DirectReward& r) {
            if (GoogleAdMobController* me = self.get()) me->HandleUserEarnerReward(r);
        });
        adEvent("Rewarded", "Show", _placement);
        firebasecall::Event("Admob_Rew_Show");
    } else {
        firebasecall::Event("Admob_Rew_Fail");
        adEvent("Rewarded", "Fail", _placement);
        RequestAndLoadRewardedAd();
    }
}

// Only records that a reward is due. The facade is called from the next update(), outside the
// SDK's callback. The reward's own contents are not used.
void GoogleAdMobController::HandleUserEarnerReward(const DirectReward&) {
    giveReward = true;
    rewardedShowing_.rewarded();
}

void GoogleAdMobController::OpenAdInspector() {
    DirectAds* s = sdk();
    if (!s) return;
    Weak<GoogleAdMobController> self = weak<GoogleAdMobController>();
    s->openAdInspector([self](const DirectAdError* error) {
        GoogleAdMobController* me = self.get();
        if (me && error) me->PrintStatus("Ad inspector failed to open with error: " + error->message);
    });
}

void GoogleAdMobController::PrintStatus(const std::string& message) { engine().log(message); }

// --- reporting

void GoogleAdMobController::adEvent(const std::string& type, const std::string& action, const std::string& placement) {
    // Without the analytics hub the event is lost, not queued; the log line is its only trace.
    if (AnalyticsManager* a = AnalyticsManager::instance.get())
        a->SendAdEvent("Admob", type, action, placement);
    else
        engine().log("GoogleAdMobController: no analytics hub; ad event Admob " + type + " " + action + " dropped");
}

void GoogleAdMobController::revenue(const DirectAdValue& value, Format format, const std::string& unit) {
    if (AnalyticsManager* a = AnalyticsManager::instance.get())
        a->AdjustRevReport_Admob(adRevenueFromMicros(value.valueMicros), format, unit);
    else
        engine().log("GoogleAdMobController: no analytics hub; revenue report dropped");
}

}  // namespace qs
