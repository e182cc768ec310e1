#pragma once
// A level scene built from a figure written inline, played through the headless backend with
// real pointer input in screen pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "board/DrawTubeOnDemand.h"
#include "board/LevelScript.h"
#include "board/ShakeObjectBehaviour.h"
#include "board/cloesethit.h"
#include "board/refScript.h"
#include "board/selectNearestJoint.h"
#include "content/LevelBuilder.h"
#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "flow/LevelManager.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/statics.h"
#include "platform/ui.h"

namespace qs::test {

struct CountingHaptics : Haptics {
    int pulses = 0;
    void warningPulse() override { ++pulses; }
};

inline TubeData line(Vec3 a, Vec3 b) {
    TubeData t;
    t.kind = SplineKind::Linear;
    t.points = {a, b};
    return t;
}

inline TubeData curve(std::vector<Vec3> points, bool closed = false) {
    TubeData t;
    t.kind = SplineKind::CatmullRom;
    t.points = std::move(points);
    t.closed = closed;
    return t;
}

// A closed loop through `n` points on a circle, starting and ending at its lowest point.
inline TubeData loop(Vec3 centre, float radius, int n = 8) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
        float a = -1.5707963f + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0});
    }
    return curve(pts, true);
}

inline Vec3 startOf(const TubeData& t) { return t.points.front(); }
inline Vec3 endOf(const TubeData& t) { return t.closed ? t.points.front() : t.points.back(); }

// The neighbour lists the authoring step writes: for each end, every other end node closer than
// 0.1, in node order (tube 0 end 0, tube 0 end 1, tube 1 end 0, ...).
inline LevelData withNeighbours(std::vector<TubeData> tubes, std::string title = "inline") {
    LevelData d;
    d.file = title + ".json";
    d.title = title;
    d.tubes = std::move(tubes);
    for (std::size_t i = 0; i < d.tubes.size(); ++i) {
        for (int end = 0; end < 2; ++end) {
            Vec3 at = end == 0 ? startOf(d.tubes[i]) : endOf(d.tubes[i]);
            auto& out = end == 0 ? d.tubes[i].toStartFromZero : d.tubes[i].toStartFromOne;
            out.clear();
            for (std::size_t j = 0; j < d.tubes.size(); ++j)
                for (int k = 0; k < 2; ++k) {
                    if (j == i && k == end) continue;
                    Vec3 other = k == 0 ? startOf(d.tubes[j]) : endOf(d.tubes[j]);
                    if (distance(at, other) < 0.1f) out.push_back({static_cast<int>(j), k == 0});
                }
        }
    }
    return d;
}

// --- figures ---

// Three straight tubes in a row of turns, each drawn forward: 0 then 1 then 2.
inline LevelData zigzag() {
    return withNeighbours({line({-2, 2, 0}, {2, 2, 0}), line({2, 2, 0}, {-2, -2, 0}), line({-2, -2, 0}, {2, -2, 0})},
                          "zigzag");
}

// Two tubes of exactly the same length, the second starting where the first ends.
inline LevelData corner() { return withNeighbours({line({-2, 0, 0}, {0, 0, 0}), line({0, 0, 0}, {0, 2, 0})}, "corner"); }

// A tail into a triangle: junction A of three tubes (tail, AB, CA), a curved side BC.
inline LevelData tailTriangle() {
    Vec3 t{-2.5f, -1, 0}, a{0, -1, 0}, b{2, -1, 0}, c{1, 1.5f, 0};
    return withNeighbours({line(t, a), line(a, b), curve({b, {1.9f, 0.4f, 0}, c}), line(c, a)}, "tailTriangle");
}

// A stem into a fork: stem 0 ends where left 1 and right 2 start.
inline LevelData fork() {
    return withNeighbours({line({0, -3, 0}, {0, 0, 0}), line({0, 0, 0}, {-2, 2, 0}), line({0, 0, 0}, {2, 2, 0})},
                          "fork");
}

// A single closed loop.
inline LevelData ring() { return withNeighbours({loop({0, 0, 0}, 1.5f)}, "ring"); }

// --- the fixture ---

struct Board : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine, 1.0f / 60.0f};
    CountingHaptics haptics;
    LevelSceneParts scene;
    LevelData data;

    void SetUp() override {
        resetProcessStatics();
        engine.setHaptics(&haptics);
    }

    // Loads a level scene holding `figure`, and runs its first frame.
    void build(LevelData figure, LevelSceneOptions options = {}) {
        data = std::move(figure);
        engine.registerScene("level", 1, [this, options](Engine& e) { scene = buildLevelScene(e, data, options); });
        engine.loadScene("level");
        backend.step();
    }

    LevelManager& manager() { return *scene.manager; }
    DrawTubeOnDemand& drawer() { return *scene.figure().drawer; }
    selectNearestJoint& stroke() { return *scene.figure().stroke; }
    LevelScript& level() { return *scene.figure().level; }
    Tube& tube(int i) { return *scene.figure().tubes.at(static_cast<std::size_t>(i)); }
    refScript& record(int i) { return *scene.figure().records.at(static_cast<std::size_t>(i)); }
    Slider& bar() { return *manager().levelBar; }
    SceneObject& pencil() { return *manager().projectoor; }
    std::string material(int i) { return tube(i).object().get<MeshRenderer>()->material->name; }

    Vec2 screen(Vec3 world) { return scene.camera->worldToScreen(world); }
    Vec2 onTube(int i, double percent) { return screen(tube(i).worldPosition(percent)); }

    // Presses on tube i at `percent` and holds until its direction is fixed.
    void pressOn(int i, double percent) {
        backend.press(onTube(i, percent));
        backend.run(3);
    }
    // Moves the finger along tube i from one percent to another in `steps` frames.
    void dragAlong(int i, double from, double to, int steps = 20) {
        for (int k = 1; k <= steps; ++k) backend.moveTo(onTube(i, from + (to - from) * k / steps));
    }
    // Draws tube i from `from` to `to` as one stroke continues through it.
    void draw(int i, double from, double to, int steps = 20) {
        backend.moveTo(onTube(i, from));
        dragAlong(i, from, to, steps);
    }
    void release() { backend.release(); }

    bool allUndrawn() {
        for (Tube* t : scene.figure().tubes)
            if (!t->showsNothing() || t->IsCompleted) return false;
        return true;
    }
    bool allMaterial(const std::string& name) {
        for (std::size_t i = 0; i < scene.figure().tubes.size(); ++i)
            if (material(static_cast<int>(i)) != name) return false;
        return true;
    }
};

}  // namespace qs::test
