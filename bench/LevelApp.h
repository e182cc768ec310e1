#pragma once
// The app frame benchmarks' scene: the level scene of a serpentine figure of `count` tubes in an
// app shell, settled (every start has run and the first pictures are drawn), and the finger
// path of a drag along the first half of a tube in the middle of the figure.
#include <cmath>
#include <utility>

#include "backends/shell/AppShell.h"
#include "bench/Serpentine.h"
#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"

namespace qs::bench {

struct LevelApp {
    Engine engine;
    AppShell shell;
    LevelData data;
    LevelSceneParts scene;
    int across = 4;

    LevelApp(int count, AppShell::Hooks hooks) : shell(engine, std::move(hooks)), data(serpentine(count, &across)) {
        engine.setScreenSize({1080, 1920});
        scene = buildLevelScene(engine, data);
        for (int i = 0; i < 120; ++i) shell.frame(1.0 / 60);
    }
    Tube& middleTube() {
        const int rows = (static_cast<int>(data.tubes.size()) + across) / (across + 1);
        return *scene.figure().tubes[static_cast<std::size_t>((rows / 2) * (across + 1) + across / 2)];
    }

    // A finger put down near the start of the middle tube and held for a few frames; then
    // kDragPoints screen points along its first half, a little off the line, for the finger to
    // move to in turn (so the stroke never completes and every frame changes the picture).
    static constexpr int kDragPoints = 97;
    struct Drag {
        Vec2 points[kDragPoints];
    };
    Drag startDrag() {
        Tube& tube = middleTube();
        Camera& cam = *scene.camera;
        shell.input().fingerDown(1, cam.worldToScreen(tube.worldPosition(0.05)));
        for (int i = 0; i < 4; ++i) shell.frame(1.0 / 60);
        Drag d;
        for (int i = 0; i < kDragPoints; ++i) {
            double p = 0.1 + 0.3 * (0.5 + 0.5 * std::sin(i * 0.37));
            d.points[i] = cam.worldToScreen(tube.worldPosition(p) + Vec3{0.05f * std::sin(i * 1.3f), 0.04f, 0});
        }
        return d;
    }
    // Whether the drag is drawing along the middle tube, not finished with it.
    bool drawingMiddleTube() {
        const Tube& tube = middleTube();
        return !tube.IsCompleted && tube.clipTo() > tube.clipFrom();
    }
};

}  // namespace qs::bench
