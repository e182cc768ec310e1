// The renderer's CPU side of drawing the tubes, without GL: bringing the plan of which tubes are
// drawn together up to date and walking it as a drawn frame does (TubeBatches), on the level
// scene of a figure of 40, 200, 1,000 or 5,000 tubes (each with its faint outline tube). Mesh
// building and uploads are left out: they happen only when a batch changed.
//   Unchanged: a frame drawn for something else (a countdown text); no tube changed.
//   DragFrame: the whole app frame of a finger drawing along a tube, timed only inside the
//              draw hook, where the renderer would plan and draw the tubes.
//   TubeMoved: one outline tube moves each frame, so the plan is made again every frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "backends/gl/TubeBatches.h"
#include "bench/LevelApp.h"

namespace qs {
namespace {

// What a drawn frame reads of the plan besides refreshing it: every batch and every single tube.
std::size_t walk(const TubeBatches& plan) {
    std::size_t n = 0;
    for (const auto& [look, batch] : plan.batches()) n += batch.members.size() + (batch.stale ? 1 : 0);
    for (const TubeBatches::Member& m : plan.singles()) n += m.tube->showsNothing() ? 0 : 1;
    return n;
}

// The level scene in a shell whose draw hook plans the tubes as the renderer does, timing that
// while `timing` is on.
struct App {
    TubeBatches plan;
    const DrawList* list = nullptr;
    bool timing = false;
    double seconds = 0;
    int refreshes = 0;
    bench::LevelApp level;

    explicit App(int count)
        : level(count, {[this](const DrawList& l, const ParticleSystem&) {
                            list = &l;
                            auto start = std::chrono::steady_clock::now();
                            bool again = plan.refresh(level.engine, l.tubes);
                            benchmark::DoNotOptimize(walk(plan));
                            auto end = std::chrono::steady_clock::now();
                            // The renderer builds every stale batch and marks it built.
                            for (auto& [look, batch] : plan.batches()) batch.stale = false;
                            if (timing) {
                                seconds += std::chrono::duration<double>(end - start).count();
                                refreshes += again ? 1 : 0;
                            }
                        },
                        {},
                        {},
                        {}}) {}
};

void BM_TubePlanUnchanged(benchmark::State& state) {
    App app(static_cast<int>(state.range(0)));
    if (!app.list) return state.SkipWithError("nothing was drawn");
    int refreshes = 0;
    for (auto _ : state) {
        refreshes += app.plan.refresh(app.level.engine, app.list->tubes) ? 1 : 0;
        benchmark::DoNotOptimize(walk(app.plan));
    }
    state.counters["tubes"] = static_cast<double>(app.list->tubes.size());
    state.counters["replans"] = benchmark::Counter(refreshes / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TubePlanUnchanged)->Arg(40)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// As BM_AppDragFrame (bench/app_frame.cpp): a finger moving along the first half of a tube in
// the middle of the figure, so every frame changes the picture and is drawn.
void BM_TubePlanDragFrame(benchmark::State& state) {
    App app(static_cast<int>(state.range(0)));
    const bench::LevelApp::Drag drag = app.level.startDrag();
    app.timing = true;
    int i = 0;
    for (auto _ : state) {
        app.seconds = 0;
        app.level.shell.input().fingerMove(1, drag.points[i]);
        benchmark::DoNotOptimize(app.level.shell.frame(1.0 / 60));
        state.SetIterationTime(app.seconds);
        i = (i + 1) % bench::LevelApp::kDragPoints;
    }
    if (!app.level.drawingMiddleTube()) state.SkipWithError("the drag did not draw along the tube");
    state.counters["replans"] = benchmark::Counter(app.refreshes / static_cast<double>(state.iterations()));
}
// Timed by hand, so the count of frames is fixed: a plan left as it was takes nanoseconds, and
// the library would run millions of whole frames to make up its minimum time.
BENCHMARK(BM_TubePlanDragFrame)
    ->Arg(40)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

void BM_TubePlanTubeMoved(benchmark::State& state) {
    App app(static_cast<int>(state.range(0)));
    if (!app.list) return state.SkipWithError("nothing was drawn");
    SceneObject* outline = app.level.middleTube().object().find("outline");
    if (!outline) return state.SkipWithError("the figure has no outline");
    const Vec3 at = outline->localPosition();
    int k = 0, refreshes = 0;
    for (auto _ : state) {
        outline->setLocalPosition(at + Vec3{(k++ & 1) ? 0.0f : 0.01f, 0, 0});
        refreshes += app.plan.refresh(app.level.engine, app.list->tubes) ? 1 : 0;
        benchmark::DoNotOptimize(walk(app.plan));
    }
    state.counters["replans"] = benchmark::Counter(refreshes / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TubePlanTubeMoved)->Arg(40)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
