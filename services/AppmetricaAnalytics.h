#pragma once
// Events and ad revenue for the app-metrics service. Event texts are nested JSON built by hand,
// one level per element: {"a":{"b":"c"}}.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_metrics.h"
#include "platform/objects.h"

namespace qs {

// App-metrics event categories; the event name is the value's name.
enum class AnalyticsType { Extras = 0, GameData = 1, AdsData = 2 };
const char* analyticsTypeName(AnalyticsType type);

// The mediation network's impression record, as its paid-event callback hands it over.
struct MaxImpressionData {
    std::string adUnitIdentifier;
    std::optional<std::string> format;  // "BANNER", "INTER", "REWARDED", "APPOPEN", ...
    std::string networkName;
    double revenue = 0;  // US dollars
};

// The direct network reports micro-units as a 64-bit integer; the amount passed on is the
// single-precision quotient widened to double, so it keeps about seven significant digits.
inline double adRevenueFromMicros(std::int64_t micros) {
    return static_cast<double>(static_cast<float>(micros) / 1000000.0f);
}

class AppmetricaAnalytics {
public:
    enum class AdFormat { Banner, MREC, Interstitial, Rewarded, AppOpen, NativeAd, Collapsible, RewardedInter, None };

    // Sends one event named after `type` with GetJsonFromParams(data); nothing for no data.
    static void ReportCustomEvent(Engine& engine, AnalyticsType type, const std::vector<std::string>& data);
    // Quotes, backslashes and control characters in the elements are escaped (and invalid UTF-8
    // replaced), so the text is always well formed; plain elements come out unchanged.
    static std::string GetJsonFromParams(const std::vector<std::string>& data);
    static bool IsNullOrEmpty(const std::vector<std::string>& data) { return data.empty(); }

    // An empty placement is not reported; a given one is reported lower-cased.
    static void ReportRevenue_Applovin(Engine& engine, const MaxImpressionData* maxAd, AdFormat format,
                                       const std::string& PlacementName = "");
    static void ReportRevenue_Admob(Engine& engine, double revenue, AdFormat format, const std::string& adUnit,
                                    const std::string& PlacementName = "");
    static AppMetricsAdType GetAdType(AdFormat format);

private:
    static void report(Engine& engine, AppMetricsAdRevenue revenue, const std::string& placement);
    // One shared builder reused by every JSON build; builds never interleave (main thread only).
    static std::string builder_;
};

}  // namespace qs
