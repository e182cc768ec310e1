/*
 * Builds the splash scene in one call and returns pointers to the pieces a caller needs. Each star
 * edge becomes two tubes: a faint copy that stays whole, and a clipped one handed to the hint
 * player for tracing. The edge order from starEdges is therefore the drawing order in both
 * player.splines and parts.tubes. The loading bar's fill image is shared between LoadingProgress,
 * which gets it as its slider, and the returned parts.
 */
#include "content/SplashScene.h"

#include <cmath>
#include <string>

#include "content/LevelScene.h"
#include "flow/hintforSplash.h"
#include "flow/tillend.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

namespace {

// The star's corners on a circle, top first; drawn 0-2-4-1-3-0, one stroke of five tubes.
constexpr float kStarRadius = 2.0f;
constexpr Vec3 kStarCentre{0, -0.3f, 0};
constexpr float kTubeRadius = 0.2f;
// The traced tubes sit in front of the faint copy, towards the camera.
constexpr float kTraceLift = 0.05f;

// Corner k lies 72k degrees round from the top towards +x, so corner 0 is (0, 2) before the figure
// is moved. Edge k joins corner 2k to corner 2k + 2, both modulo 5: for k = 3 that is corner 1 to
// corner 3. Each edge starts where the previous one ended and the last returns to corner 0, which
// keeps the stroke unbroken.
std::vector<std::pair<Vec3, Vec3>> starEdges() {
    constexpr float kPi = 3.14159265358979f;
    Vec3 corner[5];
    for (int k = 0; k < 5; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / 5;
        corner[k] = {kStarRadius * std::sin(a), kStarRadius * std::cos(a), 0};
    }
    std::vector<std::pair<Vec3, Vec3>> edges;
    for (int k = 0; k < 5; ++k) edges.push_back({corner[(2 * k) % 5], corner[(2 * k + 2) % 5]});
    return edges;
}

Text& label(Engine& engine, SceneObject& canvas, const char* name, const std::string& text, Vec2 anchor, Vec2 pos,
            Vec2 size, float fontSize, Color color) {
    Text& t = engine.create(name, &canvas).add<Text>();
    t.place(anchor, pos, size);
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

}  // namespace

SplashSceneParts buildSplashScene(Engine& engine, const SplashSceneOptions& options) {
    Engine::BuildScope scope(engine);
    SplashSceneParts parts;

    SceneObject& camObj = engine.create("Main Camera");
    camObj.setTag("MainCamera");
    camObj.setPosition({0, 0, -10});
    parts.camera = &camObj.add<Camera>();

    SceneObject& back = engine.create("BackCanvas");
    back.add<Canvas>().sortOrder = -1;
    Image& bg = engine.create("bgImage", &back).add<Image>();
    bg.stretch();
    bg.sprite = "bg1";
    bg.raycastTarget = false;

    // The figure: a faint copy of every tube under the tubes the player traces.
    SceneObject& figure = engine.create("splashFigure");
    figure.setPosition(kStarCentre);
    SceneObject& traced = engine.create("trace", &figure);
    // The camera stands at z = -10, so a negative local z moves the traced tubes nearer to it.
    traced.setLocalPosition({0, 0, -kTraceLift});
    hintforSplash& player = traced.add<hintforSplash>();
    // front() needs a non-empty material list; the colour of this first material also tints the
    // loading bar.
    const Material line = lineMaterials().front();
    const Material faint{"outline", {0.75f, 0.78f, 0.9f, 0.35f}};
    int k = 0;
    for (auto [from, to] : starEdges()) {
        Spline spline({from, to}, SplineKind::Linear);
        SceneObject& under = engine.create("outline" + std::to_string(k), &figure);
        Tube& copy = under.add<Tube>();
        copy.spline = spline;
        // 0.8 of 0.2 gives 0.16, so a fully traced tube covers its thinner copy.
        copy.radius = kTubeRadius * 0.8f;
        under.add<MeshRenderer>().setMaterial(faint);
        SceneObject& o = engine.create("tube" + std::to_string(k), &traced);
        Tube& tube = o.add<Tube>();
        tube.spline = spline;
        tube.radius = kTubeRadius;
        // An empty clip range hides the tube at the start; the hint player has to widen it to draw
        // the edge.
        tube.setClipRange(0, 0);
        o.add<MeshRenderer>().setMaterial(line);
        player.splines.push_back({false, &tube});
        parts.tubes.push_back(&tube);
        ++k;
    }
    parts.player = &player;

    // Title on top; the bar near the bottom, clear of the figure.
    SceneObject& canvas = engine.create("Canvas");
    canvas.add<Canvas>();
    label(engine, canvas, "title", "Quillstroke", {0.5f, 1}, {0, -330}, {1040, 220}, 170, {1, 1, 1, 1});
    label(engine, canvas, "tagline", "One stroke. Every tube.", {0.5f, 1}, {0, -480}, {1000, 80}, 56,
          {0.8f, 0.84f, 0.95f, 1});
    label(engine, canvas, "loadingText", "Loading\xE2\x80\xA6", {0.5f, 0}, {0, 440}, {700, 70}, 50,
          {0.8f, 0.84f, 0.95f, 1});
    Image& barBack = engine.create("barBack", &canvas).add<Image>();
    barBack.place({0.5f, 0}, {0, 360}, {720, 44});
    barBack.sprite = "bar";
    barBack.color = {1, 1, 1, 0.18f};
    barBack.raycastTarget = false;
    Image& fill = engine.create("slider", &barBack.object()).add<Image>();
    // As a child of barBack, the fill takes its size from the 720 by 44 bar.
    fill.stretch();
    fill.sprite = "bar";
    fill.color = line.color;
    fill.fillAmount = 0;
    fill.raycastTarget = false;
    parts.bar = &fill;

    SceneObject& loader = engine.create("LoadingProgress");
    LoadingProgress& loading = loader.add<LoadingProgress>();
    loading.slider = &fill;
    loading.multiplaxer = options.rate;
    parts.loading = &loading;

    // Objects that must live for the whole run go under this root; should the splash ever be
    // loaded again, its second copy of the root removes itself.
    SceneObject& keep = engine.create("PersistentRoot");
    engine.makePersistent(keep);
    keep.add<tillend>();
    parts.persistentRoot = &keep;
    return parts;
}

}  // namespace qs
