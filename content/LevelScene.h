#pragma once
// The level scene as far as the puzzle board needs it: the main camera with its shake, the
// LevelManager with the screen's images, progress slider, drawing sound, pencil and line
// materials, and the figure. Objects a LevelManager field refers to carry the field's name
// (array elements add their index: "uis0" ... "uis5", materials "line0" ... "line9").
#include "content/LevelBuilder.h"
#include "content/LevelData.h"
#include "platform/engine.h"

namespace qs {

class Camera;
class LevelManager;

struct LevelSceneOptions {
    float worldHeight = 10;  // world units from the bottom to the top of the screen
    bool outline = true;     // draw the faint copy of the figure under the line
};

struct LevelSceneParts {
    Camera* camera = nullptr;
    LevelManager* manager = nullptr;
    BuiltLevel figure;
};

// Number of line skins: materials line0 ... line9.
inline constexpr int kLineSkins = 10;
// Number of backgrounds: sprites bg0 ... bg9.
inline constexpr int kBackgrounds = 10;

// Builds the scene inside one build scope. The line takes the selected skin's material.
LevelSceneParts buildLevelScene(Engine& engine, const LevelData& level, const LevelSceneOptions& options = {});

// The line materials by skin index, and the failure and win colours.
std::vector<Material> lineMaterials();
Material redMaterial();
Material greenMaterial();

}  // namespace qs
