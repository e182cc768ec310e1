// The whole frame of the app as a window runs it, shell included: the camera fit, the engine's
// frame of the level scene, the mixer's sync, the decision whether the frame changed and the
// draw list the renderer would draw from, and the particles. The renderer's GL calls are left
// out (the draw hook only counts). A still frame has nobody touching the screen; a drag frame
// moves a finger along one tube of a figure of 40, 200, 1,000 or 5,000 tubes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "backends/audio/Mixer.h"
#include "backends/shell/AppShell.h"
#include "bench/Serpentine.h"
#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"

namespace qs {
namespace {


// The level scene of a figure of `count` tubes in a shell with a mixer, settled: every start
// has run and the first pictures are drawn.
struct App {
    Engine engine;
    Mixer mixer;
    int draws = 0;
    std::size_t listed = 0;
    AppShell shell{engine,
                   {[this](const DrawList& list, const ParticleSystem&) {
                        ++draws;
                        listed += list.tubes.size();
                    },
                    [this](Engine& e) { mixer.sync(e); },
                    {},
                    {}}};
    LevelData data;
    LevelSceneParts scene;
    int across = 4;

    explicit App(int count) : data(bench::serpentine(count, &across)) {
        engine.setScreenSize({1080, 1920});
        scene = buildLevelScene(engine, data);
        for (int i = 0; i < 120; ++i) shell.frame(1.0 / 60);
    }
    Tube& middleTube() {
        const int rows = (static_cast<int>(data.tubes.size()) + across) / (across + 1);
        return *scene.figure().tubes[static_cast<std::size_t>((rows / 2) * (across + 1) + across / 2)];
    }
};

void BM_AppStillFrame(benchmark::State& state) {
    App app(static_cast<int>(state.range(0)));
    const int before = app.draws;
    for (auto _ : state) benchmark::DoNotOptimize(app.shell.frame(1.0 / 60));
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(app.draws - before) / state.iterations());
}
BENCHMARK(BM_AppStillFrame)->Arg(40)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// A finger down on a tube in the middle of the figure, moving to a new point along its first
// half every frame (so the stroke never completes and every frame changes the picture).
void BM_AppDragFrame(benchmark::State& state) {
    App app(static_cast<int>(state.range(0)));
    Tube& tube = app.middleTube();
    Camera& cam = *app.scene.camera;
    app.shell.input().fingerDown(1, cam.worldToScreen(tube.worldPosition(0.05)));
    for (int i = 0; i < 4; ++i) app.shell.frame(1.0 / 60);

    constexpr int kPoints = 97;
    Vec2 points[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        double p = 0.1 + 0.3 * (0.5 + 0.5 * std::sin(i * 0.37));
        points[i] = cam.worldToScreen(tube.worldPosition(p) + Vec3{0.05f * std::sin(i * 1.3f), 0.04f, 0});
    }
    const int before = app.draws;
    int i = 0;
    for (auto _ : state) {
        app.shell.input().fingerMove(1, points[i]);
        benchmark::DoNotOptimize(app.shell.frame(1.0 / 60));
        i = (i + 1) % kPoints;
    }
    if (tube.IsCompleted || tube.clipTo() <= tube.clipFrom()) state.SkipWithError("the drag did not draw along the tube");
    state.counters["drawn"] = benchmark::Counter(static_cast<double>(app.draws - before) / state.iterations());
}
BENCHMARK(BM_AppDragFrame)->Arg(40)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
