/*
 * Keeps configuration values in three layers: registered defaults, the last fetched document and
 * the active document. A fetch fills only the second layer, an activation copies it over the
 * third, and the getters look in the active document first, then in the defaults, then fall back
 * to false or 0. Fetched values therefore stay invisible to readers until an activation has run
 * its delayed step. Calls and reads go to the event sink as kind "call", logged analytics events
 * as kind "event", with parameters as JSON text.
 */
#include "runtime/sdk/RemoteConfigStandIn.h"

#include "runtime/core/TextFile.h"
#include "platform/engine.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/json_depth.h"

namespace qs {

namespace {
using Json = nlohmann::ordered_json;
// Compact one-line JSON. Invalid UTF-8 in a name or value is replaced by U+FFFD; with the
// library's default handler, dumping it would throw.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

const char* levelName(ServiceLogLevel l) {
    switch (l) {
        case ServiceLogLevel::Verbose: return "Verbose";
        case ServiceLogLevel::Debug: return "Debug";
        case ServiceLogLevel::Info: return "Info";
        case ServiceLogLevel::Warning: return "Warning";
        case ServiceLogLevel::Error: return "Error";
        case ServiceLogLevel::Assert: return "Assert";
    }
    return "Info";
}
}  // namespace

struct RemoteConfigStandIn::Values {
    std::map<std::string, std::variant<bool, std::int32_t>> defaults;
    Json fetched = Json::object();
    bool fetchedPending = false;  // fetched values not yet activated
    Json active = Json::object();
};

RemoteConfigStandIn::RemoteConfigStandIn(Engine& engine, EventSink& sink, RemoteConfigSettings settings)
    : engine_(engine), sink_(sink), settings_(std::move(settings)), values_(std::make_unique<Values>()) {}

// Queued continuations capture `this`, so the flag is cleared before the members go; a timer that
// fires afterwards does nothing.
RemoteConfigStandIn::~RemoteConfigStandIn() { *alive_ = false; }

// The lambda holds the flag weakly, so a queued timer does not prolong its life. The latency is
// read here, so changing the setting leaves timers already queued as they were.
void RemoteConfigStandIn::later(std::function<void()> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.processTimer(settings_.latencySeconds, [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    });
}

void RemoteConfigStandIn::call(const std::string& name, std::string params) {
    sink_.record({"remote_config", "call", name, std::move(params)});
}

void RemoteConfigStandIn::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    call("checkAndFixDependencies");
    // The result is read when the timer fires, so a setting changed during the wait is the one
    // reported.
    later([this, done = std::move(done)] {
        if (done) done(settings_.dependencyResult);
    });
}

void RemoteConfigStandIn::setLogLevel(ServiceLogLevel level) {
    Json p;
    p["level"] = levelName(level);
    call("setLogLevel", dump(p));
}

void RemoteConfigStandIn::setAnalyticsCollectionEnabled(bool on) {
    Json p;
    p["enabled"] = on;
    call("setAnalyticsCollectionEnabled", dump(p));
}

void RemoteConfigStandIn::setUserProperty(const std::string& name, const std::string& value) {
    Json p;
    p["name"] = name;
    p["value"] = value;
    call("setUserProperty", dump(p));
}

void RemoteConfigStandIn::setDefaults(const std::vector<RemoteDefault>& defaults,
                                      std::function<void(TaskOutcome)> done) {
    Json p = Json::object();
    for (const RemoteDefault& d : defaults) {
        // Defaults apply at once, before `done` runs. A repeated key takes the later value, and
        // keys not listed keep their earlier defaults.
        values_->defaults[d.key] = d.value;
        if (const bool* b = std::get_if<bool>(&d.value)) p[d.key] = *b;
        else p[d.key] = std::get<std::int32_t>(d.value);
    }
    call("setDefaults", dump(p));
    later([done = std::move(done)] {
        if (done) done(TaskOutcome::Completed);
    });
}

// Reads the server's document; false (with the reason) when there is none to be had.
bool RemoteConfigStandIn::fetchNow(std::string& why) {
    if (settings_.offline) {
        why = "offline";
        return false;
    }
    if (settings_.documentPath.empty()) {
        why = "no configuration document";
        return false;
    }
    std::string text;
    const FileRead read = readFile(settings_.documentPath, static_cast<std::size_t>(kMaxDocumentBytes), text);
    if (read == FileRead::TooLarge) {
        why = settings_.documentPath + " is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
        return false;
    }
    if (read != FileRead::Ok) {
        why = "cannot read " + settings_.documentPath;
        return false;
    }
    // Measured on the raw text, before parsing builds a tree: dumping a nested value into a log
    // line recurses once per level.
    if (!jsonDepthWithin(text)) {
        why = settings_.documentPath + " is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    // With exceptions off, malformed text comes back as a discarded value. Valid JSON such as [1,
    // 2] is refused too, since the getters look values up by key.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = settings_.documentPath + " is not a JSON object";
        return false;
    }
    // Reached only after every check, so a failed fetch leaves earlier fetched values and their
    // pending flag intact. A second success before activation replaces the first document whole.
    values_->fetched = std::move(doc);
    values_->fetchedPending = true;
    return true;
}

void RemoteConfigStandIn::fetch(double cacheExpirySeconds, std::function<void(TaskOutcome)> done) {
    Json p;
    p["cacheExpirySeconds"] = cacheExpirySeconds;
    call("fetch", dump(p));
    status_ = FetchStatus::Pending;
    later([this, done = std::move(done)] {
        std::string why;
        const bool ok = fetchNow(why);
        // Set before `done` runs, so the callback already sees the final status.
        status_ = ok ? FetchStatus::Success : FetchStatus::Failure;
        if (!ok) engine_.log("remote config: fetch failed: " + why);
        if (done) done(ok ? TaskOutcome::Completed : TaskOutcome::Faulted);
    });
}

void RemoteConfigStandIn::activate(std::function<void(bool)> done) {
    call("activate");
    later([this, done = std::move(done)] {
        // Decided when the timer fires. After one successful fetch, a first activation reports
        // true and a second reports false, leaving the active values alone.
        const bool fresh = values_->fetchedPending;
        if (fresh) {
            // Replaces the whole document: a key missing from the new one falls back to its
            // default.
            values_->active = values_->fetched;
            values_->fetchedPending = false;
        }
        if (done) done(fresh);
    });
}

bool RemoteConfigStandIn::getBool(const std::string& key) {
    bool value = false;
    bool fromServer = false;
    if (auto it = values_->active.find(key); it != values_->active.end()) {
        // No conversion is made: a served 1 is not true, and the default answers instead.
        if (it->is_boolean()) {
            value = it->get<bool>();
            fromServer = true;
        } else {
            engine_.log("remote config: \"" + key + "\" is not a bool (" + dump(*it) + "); the default is used");
        }
    }
    if (!fromServer) {
        auto d = values_->defaults.find(key);
        if (d != values_->defaults.end())
            if (const bool* b = std::get_if<bool>(&d->second)) value = *b;
    }
    Json p;
    p["key"] = key;
    p["value"] = value;
    call("getBool", dump(p));
    return value;
}

std::int64_t RemoteConfigStandIn::getLong(const std::string& key) {
    std::int64_t value = 0;
    bool fromServer = false;
    if (auto it = values_->active.find(key); it != values_->active.end()) {
        // Must come before the signed test, which also accepts unsigned values. The parser stores
        // non-negative integers as unsigned, so 9223372036854775808, one above the signed maximum,
        // is caught here, while -5 goes to the next branch. 3.0 is a floating-point value and fits
        // neither.
        if (it->is_number_unsigned()) {
            const auto u = it->get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                value = static_cast<std::int64_t>(u);
                fromServer = true;
            } else {
                engine_.log("remote config: \"" + key + "\" is out of range (" + dump(*it) + "); the default is used");
            }
        } else if (it->is_number_integer()) {
            value = it->get<std::int64_t>();
            fromServer = true;
        } else {
            engine_.log("remote config: \"" + key + "\" is not an integer (" + dump(*it) + "); the default is used");
        }
    }
    if (!fromServer) {
        auto d = values_->defaults.find(key);
        if (d != values_->defaults.end())
            if (const std::int32_t* n = std::get_if<std::int32_t>(&d->second)) value = *n;
    }
    Json p;
    p["key"] = key;
    p["value"] = value;
    call("getLong", dump(p));
    return value;
}

void RemoteConfigStandIn::logEvent(const std::string& name) { sink_.record({"remote_config", "event", name}); }

void RemoteConfigStandIn::logEvent(const std::string& name, const std::vector<EventParameter>& parameters) {
    Json p = Json::object();
    for (const EventParameter& e : parameters) {
        // A repeated parameter name keeps only its last value.
        if (const auto* s = std::get_if<std::string>(&e.value)) p[e.name] = *s;
        else if (const auto* d = std::get_if<double>(&e.value)) p[e.name] = *d;
        else p[e.name] = std::get<std::int64_t>(e.value);
    }
    sink_.record({"remote_config", "event", name, dump(p)});
}

}  // namespace qs
