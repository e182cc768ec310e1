/*
 * Runs the mediation SDK's interstitial, banner, app-open and rewarded adverts. start()
 * initialises the SDK, and its ready callback registers the handlers of each format and starts the
 * first interstitial and rewarded loads. After that the callbacks keep those two stocked: a close
 * or a failed display loads the next, and a failed load retries after a growing delay. Rewards are
 * flagged in a callback and delivered from update(). IsMemoryAvailable gates those loads and the
 * rewarded show, while IsInterPresent, which the other ad controller sets too, stops an app-open
 * advert from following a full-screen one.
 */
#include "ads/MaxAdsManager.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>

#include "ads/InterstitialClock.h"
#include "ads/RewardedAdsController.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "services/AnalyticsManager.h"
#include "services/firebasecall.h"

namespace qs {

Weak<MaxAdsManager> MaxAdsManager::Insatance;
bool MaxAdsManager::IsMemoryAvailable;
bool MaxAdsManager::IsInterPresent;
std::string MaxAdsManager::ad_placement_name_inter;
std::string MaxAdsManager::ad_placement_name_rwd;

namespace {
// Puts the shared statics back to their starting values. The memory gate starts closed here, and
// awake() opens it.
void initialValues() {
    MaxAdsManager::Insatance.reset();
    MaxAdsManager::IsMemoryAvailable = false;
    MaxAdsManager::IsInterPresent = false;
    MaxAdsManager::ad_placement_name_inter.clear();
    MaxAdsManager::ad_placement_name_rwd.clear();
}
[[maybe_unused]] const bool registered = (initialValues(), registerStaticReset(initialValues), true);

// Available bytes must exceed this for the gate to open: at least 201 MiB.
constexpr long long kMemoryGateBytes = 210763775LL;

// Gives 2 to the power n: 3 gives 8 seconds and 127 still fits a float. From 128 on the result is
// above FLT_MAX, so FLT_MAX is returned and the delay stays finite.
float powerOfTwoSeconds(int n) {
    // ldexp saturates to infinity instead of overflowing; a float cannot hold more than FLT_MAX.
    double seconds = std::ldexp(1.0, n);
    return seconds <= static_cast<double>(FLT_MAX) ? static_cast<float>(seconds) : FLT_MAX;
}

// Stops at INT_MAX, since going past it would be signed overflow, which is undefined.
void countFailure(int& counter) {
    if (counter < INT_MAX) ++counter;
}
}  // namespace

// The delay has no cap of its own and doubles with each failure in a row: 2 seconds after the
// first, 1024 after the tenth. A successful load sets the count back to zero.
float MaxAdsManager::interstitialRetryDelay(int failures) { return powerOfTwoSeconds(failures); }
// Capped at the sixth failure: 2, 4, 8, 16, 32, then 64 seconds for every later one.
float MaxAdsManager::rewardedRetryDelay(int failures) { return powerOfTwoSeconds(failures < 6 ? failures : 6); }

MediationAds* MaxAdsManager::sdk() const { return engine().service<MediationAds>(); }

void MaxAdsManager::awake() {
    // The first live manager keeps the static handle; a later one does not take it over.
    if (!Insatance) Insatance = weak<MaxAdsManager>();
    if (!object().parent()) engine().makePersistent(object());
    IsMemoryAvailable = true;
}

void MaxAdsManager::start() {
    if (MediationAds* s = sdk()) {
        Weak<MaxAdsManager> self = weak<MaxAdsManager>();
        // Registered before initialize(), so the ready signal cannot come before there is a
        // handler for it.
        s->setInitializedHandler([self] {
            if (MaxAdsManager* me = self.get()) me->onSdkInitialized();
        });
        s->setSdkKey(MaxSdkKey);
        s->initialize();
    } else {
        engine().log("MaxAdsManager: no mediation ad SDK; no adverts from it");
    }
    // The last step of start-up, with or without an SDK.
    engine().setTargetFrameRate(60);
}

void MaxAdsManager::onSdkInitialized() {
    // Raised first, because HideBanner and ShowAppopenAdIfReady do nothing until it is set. Of the
    // four steps below, only the interstitial and rewarded ones request an advert; app-open waits
    // for the first return to the app.
    sdkInitialized = true;
    InitializeInterstitialAds();
    InitializeBannerAds();
    InitializeAppOpenAds();
    InitializeRewardedAds();
}

void MaxAdsManager::InitializeInterstitialAds() {
    MediationAds* s = sdk();
    if (!s) return;
    Weak<MaxAdsManager> self = weak<MaxAdsManager>();
    MediationCallbacks c;
    c.loaded = [self](const std::string&, const MediationAdInfo&) {
        if (MaxAdsManager* me = self.get()) {
            // Ends the one load allowed at a time and restarts the back-off, so the next failure
            // waits 2 seconds again.
            me->interstitialLoading_ = false;
            me->interstitialRetryAttempt = 0;
        }
    };
    c.clicked = [self](const std::string&, const MediationAdInfo&) {
        if (MaxAdsManager* me = self.get()) me->adEvent("Interstitial", "Clicked", ad_placement_name_inter);
    };
    c.loadFailed = [self](const std::string&, const MediationError&) {
        if (MaxAdsManager* me = self.get()) me->onInterstitialLoadFailed();
    };
    c.displayed = [](const std::string&, const MediationAdInfo&) {};
    c.hidden = [self](const std::string&, const MediationAdInfo&) {
        MaxAdsManager* me = self.get();
        if (!me) return;
        // The clock was also zeroed at the show; zeroing it again at the close keeps time spent in
        // the advert out of the pacing.
        InterstitialClock::seconds = 0;
        me->adEvent("Interstitial", "Closed", ad_placement_name_inter);
        me->LoadInterstitial();
    };
    c.displayFailed = [self](const std::string&, const MediationError&, const MediationAdInfo&) {
        // Goes through the usual checks, so if the SDK still reports an advert as ready, no new
        // one is requested.
        if (MaxAdsManager* me = self.get()) me->LoadInterstitial();
    };
    c.revenuePaid = [self](const std::string& unit, const MediationAdInfo& info) {
        if (MaxAdsManager* me = self.get()) me->revenue(unit, info);
    };
    // Handlers go in before the first load, whose answer has to clear interstitialLoading_;
    // otherwise later loads would be blocked.
    s->setCallbacks(MediationFormat::Interstitial, std::move(c));
    LoadInterstitial();
}

void MaxAdsManager::InitializeBannerAds() {
    MediationAds* s = sdk();
    if (!s) return;
    // Only creates and styles the banner. Putting it on screen is left to ShowMaxBanner.
    s->createBanner(BannerAdUnitId, BannerPosition::BottomCenter);
    s->setBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "true");
    s->setBannerBackgroundColor(BannerAdUnitId, Color{1, 1, 1, 0});
    Weak<MaxAdsManager> self = weak<MaxAdsManager>();
    MediationCallbacks c;
    c.revenuePaid = [self](const std::string& unit, const MediationAdInfo& info) {
        if (MaxAdsManager* me = self.get()) me->revenue(unit, info);
    };
    s->setCallbacks(MediationFormat::Banner, std::move(c));
}

void MaxAdsManager::InitializeAppOpenAds() {
    MediationAds* s = sdk();
    if (!s) return;
    Weak<MaxAdsManager> self = weak<MaxAdsManager>();
    // Used for both the display and the close, so the next app-open advert is requested at either
    // point. No load-failure handler is set for this format; a later return to the app requests
    // again.
    auto loadNext = [self](const std::string&, const MediationAdInfo&) {
        MaxAdsManager* me = self.get();
        if (MediationAds* sd = me ? me->sdk() : nullptr) sd->load(MediationFormat::AppOpen, me->AppOpenAdUnitId);
    };
    MediationCallbacks c;
    c.displayed = loadNext;
    c.hidden = loadNext;
    c.revenuePaid = [self](const std::string& unit, const MediationAdInfo& info) {
        if (MaxAdsManager* me = self.get()) me->revenue(unit, info);
    };
    s->setCallbacks(MediationFormat::AppOpen, std::move(c));
}

void MaxAdsManager::InitializeRewardedAds() {
    MediationAds* s = sdk();
    if (!s) return;
    Weak<MaxAdsManager> self = weak<MaxAdsManager>();
    MediationCallbacks c;
    c.loaded = [self](const std::string&, const MediationAdInfo&) {
        if (MaxAdsManager* me = self.get()) {
            // Unlike the interstitial, this format also publishes its state in IsRewardedLoaded,
            // which a failed load sets back to false.
            me->rewardedLoading_ = false;
            me->IsRewardedLoaded = true;
            me->rewardedRetryAttempt = 0;
        }
    };
    c.loadFailed = [self](const std::string&, const MediationError&) {
        if (MaxAdsManager* me = self.get()) me->onRewardedLoadFailed();
    };
    c.displayed = [](const std::string&, const MediationAdInfo&) {};
    c.clicked = [self](const std::string&, const MediationAdInfo&) {
        if (MaxAdsManager* me = self.get()) me->adEvent("Rewarded", "Clicked", ad_placement_name_rwd);
    };
    c.revenuePaid = [self](const std::string& unit, const MediationAdInfo& info) {
        if (MaxAdsManager* me = self.get()) me->revenue(unit, info);
    };
    c.hidden = [self](const std::string&, const MediationAdInfo&) {
        MaxAdsManager* me = self.get();
        if (!me) return;
        me->adEvent("Rewarded", "Closed", ad_placement_name_rwd);
        me->rewardedShowing.closed();  // closed before its reward: the player hears why nothing came
        me->LoadRewardedAd();
    };
    c.displayFailed = [self](const std::string&, const MediationError&, const MediationAdInfo&) {
        if (MaxAdsManager* me = self.get()) {
            me->rewardedShowing.failed();
            me->LoadRewardedAd();
        }
    };
    c.receivedReward = [self](const std::string&, const MediationReward&, const MediationAdInfo&) {
        if (MaxAdsManager* me = self.get()) {
            // Only a flag is raised here, so the game's reward code runs from update() and not
            // inside the SDK's callback. rewarded() notes that this showing has earned its reward
            // before it is closed.
            me->giveReward = true;
            me->rewardedShowing.rewarded();
        }
    };
    s->setCallbacks(MediationFormat::Rewarded, std::move(c));
    LoadRewardedAd();
}

// --- loads and the back-off

void MaxAdsManager::LoadInterstitial() {
    // With the memory gate closed the call ends without booking a retry, so loading resumes only
    // when something calls this again after the gate has opened.
    if (!IsMemoryAvailable) return;
    MediationAds* s = sdk();
    // One load at a time, and none while an advert waits: otherwise every show, close and
    // display failure would start a load of its own, each adding a retry chain on failure.
    if (!s || interstitialLoading_ || s->isReady(MediationFormat::Interstitial, InterstitialAdUnitId)) return;
    interstitialLoading_ = true;
    s->load(MediationFormat::Interstitial, InterstitialAdUnitId);
}

void MaxAdsManager::LoadRewardedAd() {
    if (!IsMemoryAvailable) return;
    MediationAds* s = sdk();
    // The same three checks as for interstitials: no SDK, a load under way, or an advert already
    // waiting.
    if (!s || rewardedLoading_ || s->isReady(MediationFormat::Rewarded, RewardedAdUnitId)) return;
    rewardedLoading_ = true;
    s->load(MediationFormat::Rewarded, RewardedAdUnitId);
}

void MaxAdsManager::onInterstitialLoadFailed() {
    // Cleared before the retry is booked, because LoadInterstitial returns at once while it is
    // set. The failure is counted before the delay is worked out, so the first retry waits 2
    // seconds and not 1.
    interstitialLoading_ = false;
    firebasecall::Event("Max_Inter_FailToLoad");
    countFailure(interstitialRetryAttempt);
    // A retry already waiting stays the only one.
    if (!isInvoking(&MaxAdsManager::LoadInterstitial))
        invoke(&MaxAdsManager::LoadInterstitial, interstitialRetryDelay(interstitialRetryAttempt));
}

void MaxAdsManager::onRewardedLoadFailed() {
    rewardedLoading_ = false;
    IsRewardedLoaded = false;
    countFailure(rewardedRetryAttempt);
    // A retry already booked keeps its own time; this failure then only raises the count, which
    // lengthens the next delay.
    if (!isInvoking(&MaxAdsManager::LoadRewardedAd))
        invoke(&MaxAdsManager::LoadRewardedAd, rewardedRetryDelay(rewardedRetryAttempt));
}

// --- shows

bool MaxAdsManager::IsInterstitialReady() const {
    MediationAds* s = sdk();
    return s && s->isReady(MediationFormat::Interstitial, InterstitialAdUnitId);
}

void MaxAdsManager::ShowInterstitial(const std::string& _placement) {
    // Stored before the show, because the later click and close callbacks do not carry the
    // placement and read it from here.
    ad_placement_name_inter = _placement;
    if (IsInterstitialReady()) {
        InterstitialClock::seconds = 0;
        IsInterPresent = true;
        // sdk() needs no null check here, as IsInterstitialReady() is true only when there is an
        // SDK. The memory gate is not consulted either, so an advert that is already loaded can
        // still be shown.
        sdk()->show(MediationFormat::Interstitial, InterstitialAdUnitId, _placement);
        adEvent("Interstitial", "Show", _placement);
        firebasecall::Event("Max_Inter_Show");
    } else {
        adEvent("Interstitial", "Fail", _placement);
        firebasecall::Event("Max_Inter_Fail");
        // Makes sure a load is under way for a later call; it does nothing if one already is.
        LoadInterstitial();
    }
}

void MaxAdsManager::ShowRewardedAd(const std::string& _placement) {
    // With the gate closed the call ends silently, without even the Click event.
    if (!IsMemoryAvailable) return;
    adEvent("Rewarded", "Click", _placement);
    MediationAds* s = sdk();
    if (s && s->isReady(MediationFormat::Rewarded, RewardedAdUnitId)) {
        IsInterPresent = true;
        rewardedShowing.began();
        s->show(MediationFormat::Rewarded, RewardedAdUnitId, _placement);
        adEvent("Rewarded", "Show", _placement);
        firebasecall::Event("Max_Rew_Show");
    } else {
        // A miss is only reported. Loading is left to the close, display-failure and retry paths.
        adEvent("Rewarded", "Fail", _placement);
        firebasecall::Event("Max_Rew_Fail");
    }
}

void MaxAdsManager::update() {
    if (!giveReward) return;
    giveReward = false;  // cleared first, so one reward is delivered once
    deliverReward();
}

void MaxAdsManager::deliverReward() {
    RewardedAdsController* facade = RewardedAdsController::Instance.get();
    if (!facade) {
        engine().log("MaxAdsManager: no rewarded facade; reward dropped");
        return;
    }
#if defined(__cpp_exceptions)
    // A throwing reward callback ends as a log line. The flag was cleared before this call, so the
    // reward is not delivered a second time.
    try {
        facade->RewardedCompleteEvent("Max");
    } catch (const std::exception& e) {
        engine().log(std::string("MaxAdsManager: reward callback failed: ") + e.what());
    } catch (...) {
        engine().log("MaxAdsManager: reward callback failed");
    }
#else
    facade->RewardedCompleteEvent("Max");
#endif
}

// --- banner

void MaxAdsManager::ShowMaxBanner() {
    // A switch outside this class decides whether the mediation banner may appear at all; hiding
    // it does not depend on that switch.
    if (!firebasecall::Banner_Ad) return;
    if (MediationAds* s = sdk()) s->showBanner(BannerAdUnitId);
}

void MaxAdsManager::HideBanner() {
    // The banner is created by the initialised callback, so before that there is nothing to hide.
    if (!sdkInitialized) return;
    if (MediationAds* s = sdk()) s->hideBanner(BannerAdUnitId);
}

// --- app-open

void MaxAdsManager::onApplicationPause(bool paused) {
    // Only the return to the app matters. After a full-screen advert the first return just uses up
    // the flag, and the one after it may show an app-open advert.
    if (paused) return;
    if (IsInterPresent) {
        IsInterPresent = false;
        return;
    }
    ShowAppopenAdIfReady();
}

void MaxAdsManager::ShowAppopenAdIfReady() {
    if (!sdkInitialized) return;
    MediationAds* s = sdk();
    if (!s) return;
    if (s->isReady(MediationFormat::AppOpen, AppOpenAdUnitId)) {
        s->show(MediationFormat::AppOpen, AppOpenAdUnitId, "");
        adEvent("AppOpen", "Show", "");
    } else {
        // Nothing is shown on this return; the advert requested here is for a later one.
        s->load(MediationFormat::AppOpen, AppOpenAdUnitId);
    }
}

// --- memory gate

void MaxAdsManager::isRamAvailable() { IsMemoryAvailable = true; }

bool MaxAdsManager::TotalMemeoryAvailable() {
    // Closed before measuring, so the early return below leaves it closed. isRamAvailable() opens
    // it again without measuring anything.
    IsMemoryAvailable = false;
    long long available = engine().device().availableMemoryBytes();
    // A negative figure means that the device gave no answer, and it is treated as too little
    // memory.
    if (available < 0) {
        engine().log("MaxAdsManager: the device did not report its available memory; the memory gate stays closed");
        return false;
    }
    // The comparison is strict: 210763776 bytes, exactly 201 MiB, opens the gate, and one byte
    // less keeps it closed.
    IsMemoryAvailable = available > kMemoryGateBytes;
    return IsMemoryAvailable;
}

void MaxAdsManager::ShowMaxDebuger() {
    if (MediationAds* s = sdk()) s->showMediationDebugger();
}

// --- reporting

void MaxAdsManager::adEvent(const std::string& type, const std::string& action, const std::string& placement) {
    if (AnalyticsManager* a = AnalyticsManager::instance.get())
        a->SendAdEvent("Max", type, action, placement);
    else
        engine().log("MaxAdsManager: no analytics hub; ad event Max " + type + " " + action + " dropped");
}

void MaxAdsManager::revenue(const std::string& adUnitId, const MediationAdInfo& info) {
    AnalyticsManager* a = AnalyticsManager::instance.get();
    if (!a) {
        engine().log("MaxAdsManager: no analytics hub; revenue report dropped");
        return;
    }
    MaxImpressionData data;
    data.adUnitIdentifier = info.adUnitIdentifier;
    // An empty format is not copied, so the default in MaxImpressionData stands.
    if (!info.format.empty()) data.format = info.format;
    data.networkName = info.networkName;
    // Passed on as the SDK reports it, unlike the direct network's figures, which are converted
    // from micros first.
    data.revenue = info.revenue;
    a->AdjustRevReport_Max(adUnitId, data);
}

}  // namespace qs
