// The whole per-frame cost of the puzzle board while a finger drags along one tube of a 40-tube
// figure: one engine frame of the level scene (marker, projector, stroke controller with its
// pointer-over-UI test, probe sweep, junction rules, drawing controller with its two length
// measures, clip change and progress report, pencil) plus the mesh update of the drawn tube,
// as the renderer asks for it. The finger stays in the first half of the tube so it never
// completes, and visits a new point every frame so nothing is served from a cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "backends/headless/HeadlessBackend.h"
#include "board/DrawTubeOnDemand.h"
#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {
namespace {

// Eight rows of four gently curved tubes and a connector up to the next row: one 40-tube
// chain, each tube's end meeting the next one's start.
LevelData serpentine() {
    LevelData d;
    d.file = "bench.json";
    Vec3 at{-2, -3.8f, 0};
    for (int row = 0; row < 8; ++row) {
        float dir = row % 2 == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 5; ++c) {
            TubeData t;
            t.kind = SplineKind::CatmullRom;
            Vec3 to = c < 4 ? at + Vec3{dir, 0, 0} : at + Vec3{0, 1, 0};
            Vec3 mid = (at + to) * 0.5f + (c < 4 ? Vec3{0, 0.15f, 0} : Vec3{0.15f * dir, 0, 0});
            t.points = {at, mid, to};
            d.tubes.push_back(t);
            at = to;
        }
    }
    for (std::size_t i = 0; i < d.tubes.size(); ++i) {
        if (i > 0) d.tubes[i].toStartFromZero.push_back({static_cast<int>(i - 1), false});
        if (i + 1 < d.tubes.size()) d.tubes[i].toStartFromOne.push_back({static_cast<int>(i + 1), true});
    }
    return d;
}

void BM_BoardDragFrame(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    LevelData data = serpentine();
    LevelSceneParts scene = buildLevelScene(engine, data);
    backend.step();
    Tube& tube = *scene.figure().tubes[17];
    Camera& cam = *scene.camera;
    backend.press(cam.worldToScreen(tube.worldPosition(0.05)));
    backend.run(4);  // the tube is chosen and its direction fixed

    constexpr int kPoints = 97;
    Vec2 points[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        double p = 0.1 + 0.3 * (0.5 + 0.5 * std::sin(i * 0.37));
        points[i] = cam.worldToScreen(tube.worldPosition(p) + Vec3{0.05f * std::sin(i * 1.3f), 0.04f, 0});
    }
    std::size_t triangles = 0;
    int i = 0;
    for (auto _ : state) {
        backend.moveTo(points[i]);
        triangles += tube.mesh().indices.size() / 3;
        i = (i + 1) % kPoints;
    }
    if (scene.figure().drawer->_tube != &tube || tube.IsCompleted || !scene.figure().drawer->front)
        state.SkipWithError("the drag did not stay on the tube being drawn");
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(triangles) / state.iterations());
    state.counters["mesh_builds"] = tube.meshBuilds();
}
BENCHMARK(BM_BoardDragFrame)->Unit(benchmark::kMicrosecond);

// The same frame with nobody touching the screen: what the board costs at rest.
void BM_BoardIdleFrame(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    LevelData data = serpentine();
    buildLevelScene(engine, data);
    backend.step();
    for (auto _ : state) backend.step();
}
BENCHMARK(BM_BoardIdleFrame)->Unit(benchmark::kMicrosecond);

// One pointer-over-UI test in the same scene; the stroke and drawing controllers each make one
// per frame, so this shows how much of the drag frame the engine's UI hit test takes.
void BM_PointerOverUiInLevelScene(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    LevelData data = serpentine();
    buildLevelScene(engine, data);
    backend.step();
    backend.press({540, 900});
    bool over = false;
    for (auto _ : state) {
        over = pointerOverUi(engine);
        benchmark::DoNotOptimize(over);
    }
}
BENCHMARK(BM_PointerOverUiInLevelScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
