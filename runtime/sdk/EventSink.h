#pragma once
// One recorder shared by the stand-ins of the outside services: every call that reaches a service
// is kept in memory (for tests), appended as one JSON line to a log file (when one is given) and
// passed to an optional listener (the simulator prints it as an `event` line).
//
// Both are bounded for a game left running for days: memory keeps the latest events (at least
// kKeptEvents), and the file is rotated before it passes kMaxLogBytes, the full one kept as
// "<log>.1" in place of the one before. The log is opened without following a link planted at
// its name.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qs {

struct ServiceEvent {
    ServiceEvent() = default;
    ServiceEvent(std::string service_, std::string kind_, std::string name_, std::string params_ = "{}",
                 std::optional<std::string> text_ = {})
        : service(std::move(service_)), kind(std::move(kind_)), name(std::move(name_)),
          params(std::move(params_)), text(std::move(text_)) {}

    std::string service;  // "remote_config", "game_analytics", "app_metrics", "attribution"
    // "event" (a named analytics event), "design", "progression", "revenue", or "call" for the
    // service's other operations (start-up, defaults, fetch, reads).
    std::string kind;
    std::string name;
    std::string params = "{}";        // the parameters as a JSON object, in the order sent
    std::optional<std::string> text;  // an event's own text (app-metrics JSON), byte for byte

    // {"service":...,"kind":...,"name":...,"params":{...}} plus "text" when there is one.
    std::string jsonLine() const;
};

class EventSink {
public:
    static constexpr std::size_t kKeptEvents = 4096;
    static constexpr long long kMaxLogBytes = 1 << 20;

    // An empty path keeps the events in memory only.
    explicit EventSink(std::string logPath = {});

    void record(ServiceEvent e);
    const std::vector<ServiceEvent>& events() const { return events_; }
    std::vector<ServiceEvent> of(const std::string& service, const std::string& kind = {}) const;
    std::vector<std::string> names(const std::string& service, const std::string& kind = {}) const;
    void clear() { events_.clear(); }
    void setListener(std::function<void(const ServiceEvent&)> fn) { listener_ = std::move(fn); }

    const std::string& logPath() const { return logPath_; }
    bool logWritable() const { return file_ && !writeFailed_; }

private:
    void openLog();
    void write(const std::string& line);

    std::string logPath_;
    long long logBytes_ = 0;
    // A C file rather than a stream, which would bring the streams' locale code into the web build.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    bool writeFailed_ = false;
    std::vector<ServiceEvent> events_;
    std::function<void(const ServiceEvent&)> listener_;
};

// Where the service event log lives inside a data folder.
std::string serviceEventLogPathIn(const std::string& dataDir);

// A JSON text for a string, as the recorder writes it (invalid UTF-8 is replaced, never thrown).
std::string jsonQuote(const std::string& s);

}  // namespace qs
