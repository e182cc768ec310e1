/*
 * Turns each analytics call into one EventSink record: the service's name, the kind of call, a
 * name and, where there are details, a JSON text.
 */
#include "runtime/sdk/AnalyticsStandIns.h"

#include <nlohmann/json.hpp>

namespace qs {

namespace {
using Json = nlohmann::ordered_json;
// Compact JSON in insertion order. Invalid UTF-8 in a game's string is replaced instead of making
// the library throw.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
}  // namespace

void GameAnalyticsStandIn::initialize() {
    initialized_ = true;
    sink_.record({"game_analytics", "call", "initialize"});
}

void GameAnalyticsStandIn::newDesignEvent(const std::string& eventName) {
    sink_.record({"game_analytics", "design", eventName});
}

void GameAnalyticsStandIn::newProgressionEvent(ProgressionStatus status, const std::string& name) {
    Json p;
    // Stored as the enum's number, so renumbering ProgressionStatus changes the records.
    p["status"] = static_cast<int>(status);
    sink_.record({"game_analytics", "progression", name, dump(p)});
}

void AppMetricsStandIn::reportEvent(const std::string& name, const std::string& json) {
    // The caller's text goes unparsed into a separate last field, with "{}" holding the place of
    // the parameters.
    sink_.record({"app_metrics", "event", name, "{}", json});
}

void AppMetricsStandIn::reportAdRevenue(const AppMetricsAdRevenue& r) {
    Json p;
    p["amount"] = r.amount;
    p["currency"] = r.currency;
    p["adType"] = appMetricsAdTypeName(r.adType);
    p["adNetwork"] = r.adNetwork;
    p["adUnitId"] = r.adUnitId;
    // Optional details are left out when unset, so a missing key differs from an empty value.
    if (r.placement) p["placement"] = *r.placement;
    sink_.record({"app_metrics", "revenue", "adRevenue", dump(p)});
}

void AttributionStandIn::trackAdRevenue(const AttributionAdRevenue& r) {
    Json p;
    p["amount"] = r.amount;
    p["currency"] = r.currency;
    if (r.network) p["network"] = *r.network;
    if (r.adUnit) p["adUnit"] = *r.adUnit;
    sink_.record({"attribution", "revenue", r.source, dump(p)});
}

}  // namespace qs
