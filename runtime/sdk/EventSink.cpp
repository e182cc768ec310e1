#include "runtime/sdk/EventSink.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace qs {

std::string jsonQuote(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ServiceEvent::jsonLine() const {
    std::string line = "{\"service\":" + jsonQuote(service) + ",\"kind\":" + jsonQuote(kind) +
                       ",\"name\":" + jsonQuote(name) + ",\"params\":" + (params.empty() ? "{}" : params);
    if (text) line += ",\"text\":" + jsonQuote(*text);
    line += '}';
    return line;
}

EventSink::EventSink(std::string logPath) : logPath_(std::move(logPath)) {
    if (!logPath_.empty()) file_.reset(std::fopen(logPath_.c_str(), "a"));
}

void EventSink::record(ServiceEvent e) {
    if (file_ && !writeFailed_) {
        const std::string line = e.jsonLine() + '\n';
        if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() || std::fflush(file_.get()) != 0)
            writeFailed_ = true;
    }
    events_.push_back(std::move(e));
    if (listener_) listener_(events_.back());
}

std::vector<ServiceEvent> EventSink::of(const std::string& service, const std::string& kind) const {
    std::vector<ServiceEvent> out;
    for (const ServiceEvent& e : events_)
        if (e.service == service && (kind.empty() || e.kind == kind)) out.push_back(e);
    return out;
}

std::vector<std::string> EventSink::names(const std::string& service, const std::string& kind) const {
    std::vector<std::string> out;
    for (const ServiceEvent& e : of(service, kind)) out.push_back(e.name);
    return out;
}

std::string serviceEventLogPathIn(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "service-events.jsonl").string();
}

}  // namespace qs
