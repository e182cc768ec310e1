#pragma once
// Runs the simulator in-process and reads its output back as JSON lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/prefs/FilePrefs.h"
#include "support/TempDir.h"
#include "tools/sim/Simulator.h"

namespace qs::test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct SimRun {
    std::vector<Json> lines;
    int exitCode = 0;
    std::vector<Json> of(const std::string& kind) const {
        std::vector<Json> out;
        for (auto& l : lines)
            if (l.value("kind", "") == kind) out.push_back(l);
        return out;
    }
    // The first line of a kind whose text mentions `part`.
    const Json* find(const std::string& kind, const std::string& part) const {
        for (auto& l : lines)
            if (l.value("kind", "") == kind && l.dump().find(part) != std::string::npos) return &l;
        return nullptr;
    }
    std::vector<Json> prefWrites(const std::string& key) const {
        std::vector<Json> out;
        for (auto& l : of("pref"))
            if (l["key"] == key) out.push_back(l);
        return out;
    }
};

// Parses the simulator's output, one JSON object a line.
inline SimRun parse(const std::string& text, int exitCode) {
    SimRun run;
    run.exitCode = exitCode;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        if (!j.is_discarded()) run.lines.push_back(j);
    }
    return run;
}

// Runs a script on a fresh data folder whose store holds `level`.
inline SimRun simulate(int level, const std::string& script, std::string levelsDir = {}) {
    test::TempDir data;
    {
        FilePrefs store(data.file("prefs.bin"));
        store.setInt("level", level);
    }
    std::ostringstream out;
    SimOptions o;
    o.dataDir = data.path();
    o.levelsDir = std::move(levelsDir);
    int code = Simulator(o, out).run(script);
    return parse(out.str(), code);
}

}  // namespace qs::test
