#pragma once
// The level scene: the main camera with its shake, the background, the LevelManager with every
// object its fields name (the top band of six buttons, the level label and progress bar, the
// completion and failure panels, fades, the settings, level-selection and how-to-play screens,
// the tutorial level, sounds and particles), and the figure the manager copies at set-up.
// Objects a LevelManager field refers to carry the field's name; array elements add their
// index ("DrawParticles3"), the line materials are "line0" ... "line9".
#include <memory>
#include <vector>

#include "content/FigureTemplate.h"
#include "content/LevelBuilder.h"
#include "content/LevelData.h"
#include "platform/objects.h"

namespace qs {

class Camera;
class LevelManager;

struct LevelSceneOptions {
    float worldHeight = 10;  // world units from the bottom to the top of the screen
    bool outline = true;     // draw the faint copy of the figure under the line
};

// What the scene can show: the figures in the order of LevelManager::Levels, and the tutorial
// figure shown for stored level 0 (none: level 0 plays Levels[0] like any other level).
struct LevelSceneContent {
    std::vector<const LevelData*> levels;
    const LevelData* tutorial = nullptr;
};

// What was built. The manager copies the figure when the scene's objects wake, which is after
// the builder returns when it runs inside a scene load, so the copy is looked up on demand.
struct LevelSceneParts {
    Camera* camera = nullptr;
    LevelManager* manager = nullptr;
    BuiltLevel tutorial;  // the tutorial level's figure (built always, shown only on level 0)
    const LevelData* tutorialData = nullptr;
    std::vector<std::shared_ptr<FigureTemplate>> templates;  // LevelManager::Levels, in order
    Weak<LevelManager> handle;

    // The copy the manager made at set-up, and its data (empty / null before set-up, or once
    // the scene is gone).
    const BuiltLevel& figure() const;
    const LevelData* figureData() const;
    // The figure on screen: the tutorial's on the tutorial level, else the copy.
    bool tutorialShown() const;
    const BuiltLevel& shown() const;
    const LevelData* shownData() const;
};

// Number of line skins: materials line0 ... line9.
inline constexpr int kLineSkins = 10;
// Number of backgrounds: sprites bg0 ... bg9.
inline constexpr int kBackgrounds = 10;

// Builds the scene; the manager's set-up runs when the scene's objects wake.
LevelSceneParts buildLevelScene(Engine& engine, const LevelSceneContent& content, const LevelSceneOptions& options = {});
// A scene whose only figure is `level`, without a tutorial level (tools, tests, benchmarks).
LevelSceneParts buildLevelScene(Engine& engine, const LevelData& level, const LevelSceneOptions& options = {});

// The level files in file order (level00, level01, ... levelN) as the scene shows them: the
// tutorial figure (level00, when it is one) apart, and the others arranged so that
// Levels[Mod(stored, N)] is the file of stored level `stored` for stored 1 .. N.
LevelSceneContent arrangeLevels(const std::vector<LevelData>& files);

// The line materials by skin index, and the failure and win colours.
std::vector<Material> lineMaterials();
Material redMaterial();
Material greenMaterial();

}  // namespace qs
