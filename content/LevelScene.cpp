#include "content/LevelScene.h"

#include "board/ShakeObjectBehaviour.h"
#include "content/ReducedMotion.h"
#include "content/ScreenLayout.h"
#include "flow/LevelManager.h"
#include "flow/PrefKeys.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

std::vector<Material> lineMaterials() {
    static const Color colours[kLineSkins] = {
        {0.20f, 0.60f, 1.00f, 1}, {1.00f, 0.55f, 0.10f, 1}, {0.65f, 0.30f, 0.95f, 1}, {1.00f, 0.85f, 0.10f, 1},
        {1.00f, 0.40f, 0.70f, 1}, {0.10f, 0.90f, 0.90f, 1}, {0.60f, 0.95f, 0.20f, 1}, {0.95f, 0.95f, 0.95f, 1},
        {0.70f, 0.45f, 0.25f, 1}, {0.10f, 0.55f, 0.50f, 1},
    };
    std::vector<Material> out;
    for (int i = 0; i < kLineSkins; ++i) out.push_back({"line" + std::to_string(i), colours[i]});
    return out;
}

Material redMaterial() { return {"red", {0.90f, 0.15f, 0.15f, 1}}; }
Material greenMaterial() { return {"green", {0.20f, 0.85f, 0.30f, 1}}; }

LevelSceneParts buildLevelScene(Engine& engine, const LevelData& level, const LevelSceneOptions& options) {
    Engine::BuildScope scope(engine);
    LevelSceneParts parts;

    SceneObject& camObj = engine.create("Main Camera");
    camObj.setTag("MainCamera");
    camObj.setPosition({0, 0, -10});
    Camera& camera = camObj.add<Camera>();
    camera.worldHeight = options.worldHeight;
    camObj.add<ShakeObjectBehaviour>();
    camObj.add<ReducedMotion>();
    parts.camera = &camera;

    SceneObject& managerObj = engine.create("LevelManager");
    LevelManager& manager = managerObj.add<LevelManager>();
    parts.manager = &manager;

    // The selected background fills the screen behind the figure.
    SceneObject& backObj = engine.create("BackCanvas");
    backObj.add<Canvas>().sortOrder = -1;
    SceneObject& bgObj = engine.create("bgImage", &backObj);
    Image& bg = bgObj.add<Image>();
    bg.stretch();
    bg.raycastTarget = false;
    int background = engine.prefs().getInt(PrefKeys::BgSkin, PrefKeys::SelectionDefault);
    bg.sprite = "bg" + std::to_string(background >= 0 && background < kBackgrounds ? background : 0);

    // The screen: six buttons along the top edge, the level label and the progress slider.
    SceneObject& canvasObj = engine.create("Canvas");
    canvasObj.add<Canvas>();
    static const char* const icons[6] = {"icon_settings", "icon_levels", "icon_shop",
                                         "icon_restart", "icon_skip", "icon_hint"};
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = engine.create("uis" + std::to_string(i), &canvasObj);
        Image& img = o.add<Image>();
        img.sprite = "button";
        img.place({0, 1}, {90.0f + 180.0f * static_cast<float>(i), -100}, {150, 150});
        manager.uis.push_back(&img);
        Image& icon = engine.create("icon", &o).add<Image>();
        icon.sprite = icons[i];
        icon.stretch();
        icon.sizeDelta = {-40, -40};
        icon.raycastTarget = false;
        icon.color = {0.22f, 0.24f, 0.36f, 1};  // icons are white pictures, tinted here
    }
    SceneObject& labelObj = engine.create("LevelNo", &canvasObj);
    Text& label = labelObj.add<Text>();
    label.place({0.5f, 1}, {0, -250}, {700, 90});
    label.text = "Level " + std::to_string(manager.LevelNum() + 1);
    label.fontSize = 64;
    SceneObject& barObj = engine.create("levelBar", &canvasObj);
    Slider& bar = barObj.add<Slider>();
    bar.place({0.5f, 1}, {0, -330}, {700, 36});
    manager.levelBar = &bar;

    // Every shape of screen: safe area, touch sizes, buttons along the top edge, figure centred.
    attachLevelScreenLayout(canvasObj, &camera, {"shopPanel"});

    SceneObject& soundObj = engine.create("particleSound");
    AudioSource& sound = soundObj.add<AudioSource>();
    sound.clip = "draw";
    sound.loop = true;
    sound.mute = true;  // silent until a stroke starts
    sound.playOnAwake = true;
    manager.particleSound = &sound;

    manager.lineColors = lineMaterials();
    int skin = engine.prefs().getInt(PrefKeys::SelectedSkin, PrefKeys::SelectionDefault);
    if (skin < 0 || skin >= kLineSkins) {
        engine.log("level scene: no line skin " + std::to_string(skin) + ", using skin 0");
        skin = 0;
    }

    LevelBuildOptions figure;
    figure.line = manager.lineColors[static_cast<std::size_t>(skin)];
    figure.red = redMaterial();
    figure.green = greenMaterial();
    figure.outline = options.outline;
    parts.figure = buildLevel(engine, level, figure);
    manager.currentlevelscript = parts.figure.level;

    // After the figure, so the pencil moves after the projector in the same frame.
    manager.projectoor = &buildPencil(engine, "projectoor");
    return parts;
}

}  // namespace qs
