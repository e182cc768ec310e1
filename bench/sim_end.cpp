// The simulator's closing line, which prints the whole preference store: its cost for stores of
// 10,000, 20,000 and 40,000 keys should grow in step with the number of keys, as `dump` does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "runtime/prefs/PrefsCodec.h"
#include "tools/sim/Simulator.h"

namespace qs {
namespace {

void SimEnd(benchmark::State& state) {
    const auto keys = static_cast<int>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qs-bench-sim-end-" + std::to_string(keys));
    std::filesystem::create_directories(dir);
    std::map<std::string, int> values;
    char name[16];
    for (int i = 0; i < keys; ++i) {
        std::snprintf(name, sizeof name, "k%06d", i);
        values[name] = i;
    }
    const auto bytes = encodePrefs(values);
    if (std::FILE* f = std::fopen((dir / "prefs.bin").c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::ostringstream out;
    SimOptions options;
    options.dataDir = dir.string();
    Simulator sim(options, out);
    for (auto _ : state) {
        out.str({});
        sim.finish();
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetComplexityN(keys);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(SimEnd)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
