#pragma once
// The attribution service: ad-revenue reports.
#include <optional>
#include <string>

namespace qs {

struct AttributionAdRevenue {
    std::string source;  // the ad stack that earned it
    double amount = 0;
    std::string currency;
    std::optional<std::string> network;
    std::optional<std::string> adUnit;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void trackAdRevenue(const AttributionAdRevenue& revenue) = 0;
};

}  // namespace qs
