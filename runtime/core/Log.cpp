#include "platform/engine.h"

namespace qs {

namespace {
// A long session must not grow the in-memory log without end; the sink still sees every line.
constexpr std::size_t kMaxKeptLines = 20000;
}  // namespace

void Log::write(const std::string& line) {
    if (lines_.size() >= kMaxKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxKeptLines / 2);
    lines_.push_back(line);
    if (sink_) sink_(line);
}

bool Log::contains(const std::string& part) const {
    for (auto& l : lines_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace qs
