#pragma once
// The app-metrics service: events made of a name and a JSON text, and ad-revenue reports.
#include <optional>
#include <string>

namespace qs {

enum class AppMetricsAdType { Banner, Mrec, Interstitial, Rewarded, Native, Other };

inline const char* appMetricsAdTypeName(AppMetricsAdType t) {
    switch (t) {
        case AppMetricsAdType::Banner: return "banner";
        case AppMetricsAdType::Mrec: return "mrec";
        case AppMetricsAdType::Interstitial: return "interstitial";
        case AppMetricsAdType::Rewarded: return "rewarded";
        case AppMetricsAdType::Native: return "native";
        case AppMetricsAdType::Other: return "other";
    }
    return "other";
}

struct AppMetricsAdRevenue {
    double amount = 0;
    std::string currency;
    AppMetricsAdType adType = AppMetricsAdType::Other;
    std::string adNetwork;
    std::string adUnitId;
    std::optional<std::string> placement;
};

class AppMetricsService {
public:
    virtual ~AppMetricsService() = default;
    // `json` is passed on as it is; the caller makes it well formed.
    virtual void reportEvent(const std::string& name, const std::string& json) = 0;
    virtual void reportAdRevenue(const AppMetricsAdRevenue& revenue) = 0;
};

}  // namespace qs
