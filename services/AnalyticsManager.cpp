/*
 * Turns what happens in the game into event names and revenue records, and hands each one to
 * whichever services are present. Plain names go through two private funnels, remote() and
 * design(), which look their service up at each call, so a missing service costs its own copy and
 * not the others. Progression, ad and device events also go to the app-metrics service as a list
 * of strings that becomes nested JSON. The statics are shared state: awake() publishes the hub
 * that the static senders use, and the placement names are read when a paid impression is
 * reported.
 */
#include "services/AnalyticsManager.h"

#include "platform/attribution.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_analytics.h"
#include "platform/remote_config.h"
#include "platform/statics.h"
#include "services/firebasecall.h"

namespace qs {

Weak<AnalyticsManager> AnalyticsManager::instance;
const std::string* AnalyticsManager::interPlacementName;
const std::string* AnalyticsManager::rewardedPlacementName;

namespace {
// Returns the statics to their empty state: no hub and no placement names. A static added to the
// class needs a line here too, or its old value survives a reset.
void initialValues() {
    AnalyticsManager::instance.reset();
    AnalyticsManager::interPlacementName = nullptr;
    AnalyticsManager::rewardedPlacementName = nullptr;
}
const StaticReset resetStatics{initialValues};

// Ids start at 1, hence the subtraction: 3 reads prefixes[2], "GD_LVL_Fail_". Nothing checks the
// bounds here, so the caller must keep id within 1 to 6.
const char* prefixOf(int id) {
    static const char* prefixes[] = {"GD_LVL_Start_", "GD_LVL_Complete_", "GD_LVL_Fail_",
                                     "GD_LVL_Restart_", "GD_LVL_Tie_", "GD_LVL_Center_"};
    return prefixes[id - 1];
}
// One entry longer than the prefix table, since FinishLine (7) has a word but no prefix; id must
// be within 1 to 7.
const char* wordOf(int id) {
    static const char* words[] = {"Start", "Complete", "Fail", "Restart", "Tie", "Center", "FinishLine"};
    return words[id - 1];
}
// The placement pointers may be null, so a null reads as empty text. Returning by value avoids
// handing out a reference to a temporary.
std::string orEmpty(const std::string* s) { return s ? *s : std::string(); }
}  // namespace

void AnalyticsManager::awake() {
    // From here on the static SentDesignEvent() can find a hub. A second hub that awakes later
    // takes this one's place.
    instance = weak<AnalyticsManager>();
    if (GameAnalyticsService* ga = engine().service<GameAnalyticsService>()) ga->initialize();
    else engine().log("AnalyticsManager: no game-analytics service");
    engine().makePersistent(object());
    engine().device().setKeepScreenAwake(true);
}

// The gate is tested first, so an event raised before firebaseInitialized turns true is dropped,
// not queued. Unlike design(), this drops without a log line.
void AnalyticsManager::remote(const std::string& name) {
    if (!firebasecall::firebaseInitialized) return;
    if (RemoteConfigService* s = engine().service<RemoteConfigService>()) s->logEvent(name);
}

void AnalyticsManager::design(const std::string& name) {
    if (GameAnalyticsService* ga = engine().service<GameAnalyticsService>()) ga->newDesignEvent(name);
    else engine().log("AnalyticsManager: no game-analytics service; design event dropped: " + name);
}

// For LevelFail (3) at level 12 in mode "Easy", _eventType first becomes "GD_LVL_Fail_" and the
// first two calls send "GD_LVL_Fail_12". It is then overwritten with "Fail", and app-metrics gets
// {"Easy":{"Level_12":"Fail"}}. Both calls that use the prefix must therefore run before the word
// is stored.
void AnalyticsManager::ProgressionEvent(eventType eventId, const std::string& modeName, int _levelNumber) {
    const int id = static_cast<int>(eventId);
    if (id >= 1 && id <= 6) _eventType = prefixOf(id);
    FB_ProgressionEvent(_eventType, _levelNumber);
    GA_ProgressionEvent(eventId, _eventType, _levelNumber);
    if (id >= 1 && id <= 7) _eventType = wordOf(id);
    AppmetricaAnalytics::ReportCustomEvent(engine(), AnalyticsType::GameData,
                                           {modeName, "Level_" + std::to_string(_levelNumber), _eventType});
}

void AnalyticsManager::FB_ProgressionEvent(const std::string& msg, int LevelNumber) {
    remote(msg + std::to_string(LevelNumber));
}

// Sends the same name twice, as a design event and as a progression event. The event number is
// passed on unchanged as the status, so renumbering eventType changes the reported status as well
// as the table lookups.
void AnalyticsManager::GA_ProgressionEvent(eventType Id, const std::string& msg, int LevelNumber) {
    const std::string name = msg + std::to_string(LevelNumber);
    design(name);
    if (GameAnalyticsService* ga = engine().service<GameAnalyticsService>())
        ga->newProgressionEvent(static_cast<ProgressionStatus>(static_cast<int>(Id)), name);
}

void AnalyticsManager::CustomScreenEvent(const std::string& placement) {
    FB_CustomScreenEvent(placement);
    GA_CustomScreenEvent(placement);
}
void AnalyticsManager::FB_CustomScreenEvent(const std::string& placement) { remote("GD_SCREEN_" + placement); }
void AnalyticsManager::GA_CustomScreenEvent(const std::string& placement) { design("GD_SCREEN_" + placement); }

void AnalyticsManager::CustomBtnEvent(const std::string& placement) {
    FB_CustomBtnEvent(placement);
    GA_CustomBtnEvent(placement);
}
void AnalyticsManager::FB_CustomBtnEvent(const std::string& placement) { remote("GD_BTN_" + placement); }
void AnalyticsManager::GA_CustomBtnEvent(const std::string& placement) { design("GD_BTN_" + placement); }

void AnalyticsManager::CustomOtherEvent(const std::string& placement) {
    FB_CustomOtherEvent(placement);
    GA_CustomOtherEvent(placement);
}
void AnalyticsManager::FB_CustomOtherEvent(const std::string& placement) { remote("GD_Other_" + placement); }
void AnalyticsManager::GA_CustomOtherEvent(const std::string& placement) { design("GD_Other_" + placement); }

void AnalyticsManager::FB_InterstitialEvent(const std::string& placement) { remote("ADS_INTER_" + placement); }
void AnalyticsManager::GA_InterstitialEvent(const std::string& placement) { design("ADS_INTER_" + placement); }

// The two forms order their parts differently. With "max", "INTER", "show" and "shop", app-metrics
// gets {"max":{"INTER":{"shop":"show"}}}, placement before action, while the flat name is
// "max_INTER_show_shop", action before placement.
void AnalyticsManager::SendAdEvent(const std::string& sdkName, const std::string& AdType, const std::string& Adaction,
                                   const std::string& placement) {
    AppmetricaAnalytics::ReportCustomEvent(engine(), AnalyticsType::AdsData, {sdkName, AdType, placement, Adaction});
    const std::string name = sdkName + "_" + AdType + "_" + Adaction + "_" + placement;
    remote(name);
    design(name);
}

// The two parts are joined with no separator, so the caller must include one in eventname if it
// wants it.
void AnalyticsManager::SentDesignEvent(const std::string& eventname, const std::string& placement) {
    AnalyticsManager* self = instance.get();
    if (!self) return;
    const std::string name = eventname + placement;
    self->design(name);
    self->remote(name);
}

// Level 3 with the name "Win_" goes out as "Win_3".
void AnalyticsManager::SentDesignEvent(const std::string& name, int levelNum) {
    SentDesignEvent(name, std::to_string(levelNum));
}

// The count travels as text, because the JSON builder takes only strings: 8 processors give
// {"DeviceInfo":{"ProcessorCount":"8"}}.
void AnalyticsManager::ExtraEvent() {
    AppmetricaAnalytics::ReportCustomEvent(engine(), AnalyticsType::Extras,
                                           {"DeviceInfo", "ProcessorCount",
                                            std::to_string(engine().device().processorCount())});
}

// Reports one paid impression to attribution, then app-metrics, then the remote service. The first
// two do not depend on the remote gate, so they must stay ahead of the early returns further down.
void AnalyticsManager::AdjustRevReport_Max(const std::string& /*adUnitId*/, const MaxImpressionData& impressionData) {
    const double revenue = impressionData.revenue;
    const std::string formatText = impressionData.format.value_or("");

    if (AttributionService* a = engine().service<AttributionService>()) {
        AttributionAdRevenue r;
        r.source = "applovin_max_sdk";
        r.amount = revenue;
        r.currency = "USD";
        r.network = impressionData.networkName;
        // Format and unit are joined, so "INTER" and "u1" give "INTER_u1"; an impression without a
        // format gives "_u1".
        r.adUnit = formatText + "_" + impressionData.adUnitIdentifier;
        a->trackAdRevenue(r);
    } else {
        engine().log("AnalyticsManager: no attribution service; revenue report dropped");
    }

    using F = AppmetricaAnalytics::AdFormat;
    // A missing or unlisted format stays None, which GetAdType() reports as Other. The comparison
    // is exact, so "Banner" would not match "BANNER".
    F format = F::None;
    if (impressionData.format) {
        if (formatText == "BANNER") format = F::Banner;
        else if (formatText == "INTER") format = F::Interstitial;
        else if (formatText == "REWARDED") format = F::Rewarded;
        else if (formatText == "APPOPEN") format = F::AppOpen;
    }
    AppmetricaAnalytics::ReportRevenue_Applovin(engine(), &impressionData, format);

    // From here on only the remote service is concerned; a return no longer affects the other two
    // reports.
    if (!firebasecall::firebaseInitialized) return;
    // The same list accompanies each event below. Revenue stays a double here, while the other
    // values are strings.
    const std::vector<EventParameter> parameters = {
        {"ad_platform", std::string("AppLovin")},
        {"ad_source", impressionData.networkName},
        {"ad_unit_name", impressionData.adUnitIdentifier},
        {"ad_format", formatText},
        {"value", revenue},
        {"currency", std::string("USD")},
    };
    const std::string& network = impressionData.networkName;
    // Impressions from these networks skip every remote event below, including the paid_ ones,
    // though they were already reported above.
    if (network == "AdMob" || network == "Google Ad Manager Native" || network == "Google AdMob") return;
    RemoteConfigService* s = engine().service<RemoteConfigService>();
    if (!s) return;
    s->logEvent("ad_impression", parameters);
    // The placement is whatever the pointer shows now, not a value stored with the impression.
    // With "shop" the event is "paid_int_shop"; with the pointer unset it is "paid_int_".
    if (formatText == "INTER") s->logEvent("paid_int_" + orEmpty(interPlacementName), parameters);
    if (formatText == "REWARDED") s->logEvent("paid_Rwd_" + orEmpty(rewardedPlacementName), parameters);
}

// Takes the amount in dollars, so micro-units must be converted before the call. The attribution
// record gets no network or ad unit here; the unit id goes to app-metrics alone, and the remote
// service gets nothing.
void AnalyticsManager::AdjustRevReport_Admob(double _rev, AppmetricaAnalytics::AdFormat ad_formate,
                                             const std::string& ad_unitId) {
    if (AttributionService* a = engine().service<AttributionService>()) {
        AttributionAdRevenue r;
        r.source = "admob_sdk";
        r.amount = _rev;
        r.currency = "USD";
        a->trackAdRevenue(r);
    } else {
        engine().log("AnalyticsManager: no attribution service; revenue report dropped");
    }
    AppmetricaAnalytics::ReportRevenue_Admob(engine(), _rev, ad_formate, ad_unitId);
}

}  // namespace qs
