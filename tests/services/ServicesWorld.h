#pragma once
// One engine wired to the services' stand-ins, as the composition root wires them, with a
// recorder the tests read.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine.h"
#include "platform/statics.h"
#include "runtime/device/HeadlessDevice.h"
#include "runtime/prefs/MemoryPrefs.h"
#include "runtime/sdk/AnalyticsStandIns.h"
#include "runtime/sdk/EventSink.h"
#include "runtime/sdk/RemoteConfigStandIn.h"

namespace qs::test {

// A file under the temp folder, removed at the end.
class TempFile {
public:
    explicit TempFile(const std::string& text) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qs-remote-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            path_ = pattern;
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
        }
    }
    ~TempFile() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove(path_, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ServicesWorld {
    explicit ServicesWorld(RemoteConfigSettings settings = {}) : remote(engine, sink, std::move(settings)) {
        engine.setPrefs(&prefs);
        engine.setDevice(&device);
        engine.provide<RemoteConfigService>(&remote);
        engine.provide<GameAnalyticsService>(&gameAnalytics);
        engine.provide<AppMetricsService>(&appMetrics);
        engine.provide<AttributionService>(&attribution);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f, InputFrame{});
    }
    template <class T>
    T& spawn(const std::string& name) {
        return engine.create(name).add<T>();
    }
    int logLinesWith(const std::string& part) {
        int n = 0;
        for (const std::string& l : engine.log().lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

    // Statics go back to their initial values before anything of this world runs.
    struct Reset {
        Reset() { resetProcessStatics(); }
    } reset;
    EventSink sink;
    MemoryPrefs prefs;
    HeadlessDevice device;
    GameAnalyticsStandIn gameAnalytics{sink};
    AppMetricsStandIn appMetrics{sink};
    AttributionStandIn attribution{sink};
    Engine engine;
    RemoteConfigStandIn remote;
};

// Every recorded event as "service kind name params [text]", in order, for whole-sequence checks.
inline std::vector<std::string> trace(const EventSink& sink, const std::string& service = {}) {
    std::vector<std::string> out;
    for (const ServiceEvent& e : sink.events()) {
        if (!service.empty() && e.service != service) continue;
        std::string line = e.service + " " + e.kind + " " + e.name;
        if (e.params != "{}") line += " " + e.params;
        if (e.text) line += " " + *e.text;
        out.push_back(line);
    }
    return out;
}

}  // namespace qs::test
