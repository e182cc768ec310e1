/*
 * Turns service events into JSON lines, appends them to an optional log file and keeps the recent
 * ones in memory for queries. A recorded event goes to the file first, then into the list, then to
 * the listener. The open file, its byte count and the failure flag together decide whether writing
 * goes on, and rotation reopens the log the same way as start-up does.
 */
#include "runtime/sdk/EventSink.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qs {

std::string jsonQuote(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ServiceEvent::jsonLine() const {
    // params goes in raw while the other fields are quoted, so it has to be valid JSON already; an
    // empty one becomes {}.
    std::string line = "{\"service\":" + jsonQuote(service) + ",\"kind\":" + jsonQuote(kind) +
                       ",\"name\":" + jsonQuote(name) + ",\"params\":" + (params.empty() ? "{}" : params);
    if (text) line += ",\"text\":" + jsonQuote(*text);
    line += '}';
    return line;
}

EventSink::EventSink(std::string logPath) : logPath_(std::move(logPath)) {
    if (!logPath_.empty()) openLog();
}

void EventSink::openLog() {
    file_.reset();
    const int fd = ::open(logPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    // Counting starts from the bytes already in the file, so the size limit also holds across
    // restarts.
    logBytes_ = ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    file_.reset(::fdopen(fd, "a"));
    // fdopen owns the descriptor once it succeeds; when it fails, the descriptor is still ours to
    // close.
    if (!file_) ::close(fd);
}

void EventSink::write(const std::string& line) {
    if (!file_ || writeFailed_) return;
    const long long size = static_cast<long long>(line.size());
    // With the limit at 1048576 bytes, a 100-byte line arriving at 1048500 rotates first. An empty
    // file takes a line of any length.
    if (logBytes_ > 0 && logBytes_ + size > kMaxLogBytes) {
        file_.reset();
        // The full file replaces the old one; a failed rename only means the file is started again.
        const std::string old = logPath_ + ".1";
        if (std::rename(logPath_.c_str(), old.c_str()) != 0) ::unlink(logPath_.c_str());
        openLog();
        if (!file_) {
            writeFailed_ = true;
            return;
        }
    }
    if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() || std::fflush(file_.get()) != 0)
        writeFailed_ = true;
    logBytes_ += size;
}

void EventSink::record(ServiceEvent e) {
    write(e.jsonLine() + '\n');
    // The oldest half goes at twice the kept count, so trimming costs little per event.
    if (events_.size() >= 2 * kKeptEvents)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kKeptEvents));
    // When 8192 events were held, the trim leaves 4096 and this one makes 4097.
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
