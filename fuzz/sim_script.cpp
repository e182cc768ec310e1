// Simulator scripts, as QA and the level pipeline write them: any text runs to an exit code
// with one JSON object per output line. Lines asking for more than a few seconds of play are
// left out, so each input stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "tools/sim/Simulator.h"

namespace {

constexpr std::size_t kMostLines = 48;
constexpr double kMostCount = 240;  // frames, drag steps

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Commands whose last number is a count of frames or steps; "wait" is in seconds.
bool tooLong(const std::string& line) {
    const auto w = words(line);
    if (w.size() < 2) return false;
    const std::string& cmd = w[0];
    if (cmd != "frames" && cmd != "wait" && cmd != "drag" && cmd != "drag-tube") return false;
    char* end = nullptr;
    const double v = std::strtod(w.back().c_str(), &end);
    const double most = cmd == "wait" ? kMostCount / 60 : kMostCount;
    return !(v <= most) || end == w.back().c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string script;
    std::size_t lines = 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(in, line) && lines < kMostLines; ++lines)
        if (!tooLong(line)) script += line + "\n";

    std::ostringstream out;
    int code = 0;
    {
        qs::SimOptions options;
        options.levelsDir = QS_SOURCE_DIR "/content/levels";
        qs::Simulator sim(options, out);
        code = sim.run(script);
    }
    QS_FUZZ_CHECK(code == 0 || code == 1);
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);)
        QS_FUZZ_CHECK(!nlohmann::json::parse(line, nullptr, false).is_discarded());
    return 0;
}
