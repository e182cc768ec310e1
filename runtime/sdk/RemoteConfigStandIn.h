#pragma once
// Stand-in for the remote-configuration and analytics service. Each asynchronous step continues
// on the main thread through an engine process timer, `latencySeconds` after it was asked for
// (a few frames), so a headless run is repeatable and nothing uses threads. The server's values
// come from a JSON object in a file, read afresh at every fetch; with no file, an unreadable or
// malformed one, or the offline setting, the fetch fails. Reads of a value with the wrong type or
// out of range give the registered default and one log line.
#include <memory>
#include <string>

#include "platform/objects.h"
#include "platform/remote_config.h"
#include "runtime/sdk/EventSink.h"

namespace qs {

struct RemoteConfigSettings {
    std::string documentPath;  // the values the server serves: {"key": value, ...}
    bool offline = false;
    double latencySeconds = 0.05;
    DependencyStatus dependencyResult = DependencyStatus::Available;
};

class RemoteConfigStandIn : public RemoteConfigService {
public:
    RemoteConfigStandIn(Engine& engine, EventSink& sink, RemoteConfigSettings settings);
    ~RemoteConfigStandIn() override;

    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void setLogLevel(ServiceLogLevel level) override;
    void setAnalyticsCollectionEnabled(bool on) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    void setDefaults(const std::vector<RemoteDefault>& defaults, std::function<void(TaskOutcome)> done) override;
    void fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> done) override;
    FetchStatus lastFetchStatus() const override { return status_; }
    void activate(std::function<void(bool)> done) override;
    bool getBool(const std::string& key) override;
    std::int64_t getLong(const std::string& key) override;
    void logEvent(const std::string& name) override;
    void logEvent(const std::string& name, const std::vector<EventParameter>& parameters) override;

    RemoteConfigSettings& settings() { return settings_; }

    // Longest document read; a larger file fails the fetch.
    static constexpr long long kMaxDocumentBytes = 1ll << 20;

private:
    struct Values;
    void later(std::function<void()> fn);
    void call(const std::string& name, std::string params = "{}");
    bool fetchNow(std::string& why);

    Engine& engine_;
    EventSink& sink_;
    RemoteConfigSettings settings_;
    std::unique_ptr<Values> values_;
    FetchStatus status_ = FetchStatus::Pending;
    // Timers still queued in the engine check this before touching the stand-in.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qs
