/*
 * Three independent recorders share one sink, which each holds by reference and does not own, so
 * the sink must outlive them. They keep no events themselves; what was reported has to be read
 * from the sink.
 */
#pragma once
// Stand-ins for the game-analytics, app-metrics and attribution services: each call is recorded
// in the shared EventSink and goes nowhere else.
#include "platform/app_metrics.h"
#include "platform/attribution.h"
#include "platform/game_analytics.h"
#include "runtime/sdk/EventSink.h"

namespace qs {

// Also remembers whether initialize was called. The flag is for callers to query: events are
// recorded whether or not it is set.
class GameAnalyticsStandIn : public GameAnalyticsService {
public:
    explicit GameAnalyticsStandIn(EventSink& sink) : sink_(sink) {}
    void initialize() override;
    void newDesignEvent(const std::string& eventName) override;
    void newProgressionEvent(ProgressionStatus status, const std::string& name) override;
    bool initialized() const { return initialized_; }

private:
    EventSink& sink_;
    bool initialized_ = false;
};

// Holds no state besides the sink, so calls may come in any order.
class AppMetricsStandIn : public AppMetricsService {
public:
    explicit AppMetricsStandIn(EventSink& sink) : sink_(sink) {}
    void reportEvent(const std::string& name, const std::string& json) override;
    void reportAdRevenue(const AppMetricsAdRevenue& revenue) override;

private:
    EventSink& sink_;
};

class AttributionStandIn : public AttributionService {
public:
    explicit AttributionStandIn(EventSink& sink) : sink_(sink) {}
    void trackAdRevenue(const AttributionAdRevenue& revenue) override;

private:
    EventSink& sink_;
};

}  // namespace qs
