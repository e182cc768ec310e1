// The whole per-frame cost of the puzzle board while a finger drags along one tube of a figure of
// 40, 200 or 1,000 tubes: one engine frame of the level scene (marker, projector, stroke controller with its
// pointer-over-UI test, probe sweep, junction rules, drawing controller with its two length
// measures, clip change and progress report, pencil) plus the mesh update of the drawn tube,
// as the renderer asks for it. The finger stays in the first half of the tube so it never
// completes, and visits a new point every frame so nothing is served from a cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "backends/headless/HeadlessBackend.h"
#include "board/DrawTubeOnDemand.h"
#include "board/cloesethit.h"
#include "bench/Serpentine.h"
#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {
namespace {

using bench::serpentine;

// A tube in the middle of the figure: a horizontal one of the middle row.
std::size_t middleTube(int count) {
    const int across = count <= 40 ? 4 : static_cast<int>(std::sqrt(static_cast<double>(count)) / 1.5);
    const int rows = (count + across) / (across + 1);
    return static_cast<std::size_t>((rows / 2) * (across + 1) + across / 2);
}

void BM_BoardDragFrame(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    const int count = static_cast<int>(state.range(0));
    LevelData data = serpentine(count);
    LevelSceneParts scene = buildLevelScene(engine, data);
    backend.step();
    Tube& tube = *scene.figure().tubes[middleTube(count)];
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
BENCHMARK(BM_BoardDragFrame)->Arg(40)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same frame with nobody touching the screen: what the board costs at rest.
void BM_BoardIdleFrame(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    LevelData data = serpentine(static_cast<int>(state.range(0)));
    buildLevelScene(engine, data);
    backend.step();
    for (auto _ : state) backend.step();
}
BENCHMARK(BM_BoardIdleFrame)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One load up to the point where the player can draw: the frame that swaps the scenes, every
// tube's mesh as the first drawn frame asks for it, and the probe's first sweep; returns its hits.
std::size_t reloadToFirstProbe(Engine& engine, HeadlessBackend& backend, LevelSceneParts& scene, int count) {
    engine.loadScene("level");
    backend.step();
    for (Tube* t : engine.findBehaviours<Tube>()) benchmark::DoNotOptimize(t->mesh().indices.data());
    Tube& under = *scene.figure().tubes[middleTube(count)];
    Ray ray = scene.camera->screenRay(scene.camera->worldToScreen(under.worldPosition(0.5)));
    return sphereCastAll(engine, ray, scene.figure().probe->radius).size();
}

// A reload of the same level scene, as a restart or a retry after a failure does it, up to the
// point where the player can draw: the old scene is destroyed and the figure built afresh, one
// frame runs (the old objects are freed, the new ones start), every tube's mesh is made as the
// first drawn frame asks for it, and the probe's first sweep finds the tube under the finger.
void BM_LevelReload(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    const int count = static_cast<int>(state.range(0));
    LevelData data = serpentine(count);
    LevelSceneParts scene;
    engine.registerScene("level", 0, [&](Engine& e) { scene = buildLevelScene(e, data); });
    engine.loadScene("level");
    backend.step();
    std::size_t hits = 0;
    for (auto _ : state) {
        hits += reloadToFirstProbe(engine, backend, scene, count);
    }
    if (hits == 0) state.SkipWithError("the probe found no tube");
    if (scene.figure().tubes.size() != static_cast<std::size_t>(count))
        state.SkipWithError("the reload did not build the whole figure");
}
BENCHMARK(BM_LevelReload)->Arg(40)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same up to the first drawn frame, but each load shows a figure of other shapes than the
// one it replaces (as the next level does), so no spline table or tube mesh of the old scene
// can be taken over.
void BM_LevelLoadOtherFigure(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    const int count = static_cast<int>(state.range(0));
    LevelData figures[2] = {serpentine(count), serpentine(count)};
    for (TubeData& t : figures[1].tubes)
        for (Vec3& p : t.points) p.y += 0.01f;
    int next = 0;
    LevelSceneParts scene;
    engine.registerScene("level", 0, [&](Engine& e) { scene = buildLevelScene(e, figures[next]); });
    engine.loadScene("level");
    backend.step();
    std::size_t hits = 0;
    for (auto _ : state) {
        next = 1 - next;
        hits += reloadToFirstProbe(engine, backend, scene, count);
    }
    if (hits == 0) state.SkipWithError("the probe found no tube");
}
BENCHMARK(BM_LevelLoadOtherFigure)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// One pointer-over-UI test in the same scene; the stroke and drawing controllers each make one
// per frame, so this shows how much of the drag frame the engine's UI hit test takes.
void BM_PointerOverUiInLevelScene(benchmark::State& state) {
    Engine engine;
    HeadlessBackend backend(engine);
    LevelData data = serpentine(40);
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
