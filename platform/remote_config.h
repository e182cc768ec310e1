#pragma once
// The remote-configuration and analytics service: a dependency check, registered defaults, a
// fetch with a status, activation, typed reads of the active values, and named analytics events.
// Every completion callback runs later on the main thread, never inside the call that asked.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace qs {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

inline const char* dependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

enum class ServiceLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

// How an asynchronous task of the service ended.
enum class TaskOutcome { Completed, Cancelled, Faulted };

// What the service says about its most recent fetch.
enum class FetchStatus { Success, Failure, Pending };

// A registered default: a switch or a 32-bit number.
struct RemoteDefault {
    std::string key;
    std::variant<bool, std::int32_t> value;
};

// A parameter of an analytics event; the order of a parameter list is kept.
struct EventParameter {
    std::string name;
    std::variant<std::string, double, std::int64_t> value;
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;

    // --- start-up ---
    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void setLogLevel(ServiceLogLevel level) = 0;
    virtual void setAnalyticsCollectionEnabled(bool on) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;

    // --- configuration ---
    virtual void setDefaults(const std::vector<RemoteDefault>& defaults,
                             std::function<void(TaskOutcome)> done) = 0;
    // A cache expiry of zero makes every fetch go to the server.
    virtual void fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> done) = 0;
    virtual FetchStatus lastFetchStatus() const = 0;
    // `done` gets true when fetched values were newly activated.
    virtual void activate(std::function<void(bool)> done) = 0;
    // Active value of `key`; the registered default when the server has none, or when its value
    // has the wrong type or does not fit.
    virtual bool getBool(const std::string& key) = 0;
    virtual std::int64_t getLong(const std::string& key) = 0;

    // --- analytics ---
    virtual void logEvent(const std::string& name) = 0;
    virtual void logEvent(const std::string& name, const std::vector<EventParameter>& parameters) = 0;
};

}  // namespace qs
