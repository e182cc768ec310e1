// The whole frame of the app as a window runs it, shell included: the camera fit, the engine's
// frame of the level scene, the mixer's sync, the decision whether the frame changed and the
// draw list the renderer would draw from, and the particles. The renderer's GL calls are left
// out (the draw hook only counts). A still frame has nobody touching the screen; a drag frame
// moves a finger along one tube of a figure of 40, 200, 1,000 or 5,000 tubes.
#include <benchmark/benchmark.h>

#include "backends/audio/Mixer.h"
#include "bench/LevelApp.h"

namespace qs {
namespace {


// The level scene in a shell with a mixer; the draw hook only counts.
struct App {
    Mixer mixer;
    int draws = 0;
    std::size_t listed = 0;
    bench::LevelApp level;

    explicit App(int count)
        : level(count, {[this](const DrawList& list, const ParticleSystem&) {
                            ++draws;
                            listed += list.tubes.size();
                        },
                        [this](Engine& e) { mixer.sync(e); },
                        {},
                        {}}) {}
};

void BM_AppStillFrame(benchmark::State& state) {
    App app(static_cast<int>(state.range(0)));
    const int before = app.draws;
    for (auto _ : state) benchmark::DoNotOptimize(app.level.shell.frame(1.0 / 60));
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(app.draws - before) / state.iterations());
}
BENCHMARK(BM_AppStillFrame)->Arg(40)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A finger down on a tube in the middle of the figure, moving to a new point along its first
// half every frame (so the stroke never completes and every frame changes the picture).
void BM_AppDragFrame(benchmark::State& state) {
    App app(static_cast<int>(state.range(0)));
    const bench::LevelApp::Drag drag = app.level.startDrag();
    const int before = app.draws;
    int i = 0;
    for (auto _ : state) {
        app.level.shell.input().fingerMove(1, drag.points[i]);
        benchmark::DoNotOptimize(app.level.shell.frame(1.0 / 60));
        i = (i + 1) % bench::LevelApp::kDragPoints;
    }
    if (!app.level.drawingMiddleTube()) state.SkipWithError("the drag did not draw along the tube");
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(app.draws - before) / state.iterations());
}
BENCHMARK(BM_AppDragFrame)->Arg(40)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
