#pragma once
// The level scene's controller, reached through LevelManager::instance. This holds what the
// puzzle board uses: the screen's images and progress slider, the drawing sound, the pencil,
// the line materials, the current figure, and the completion and failure entry points.
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

class LevelScript;

class LevelManager : public Behaviour {
public:
    // The LevelManager of the current level scene; reads empty once that scene is gone.
    static Weak<LevelManager> instance;
    // Process-wide, across level scenes.
    static bool isLineunlock;             // a new line skin waits; set on every tenth level
    static int firstText;                 // alternates praise after a win without a fail
    static int secondText;                // alternates praise after a win with fails
    static float Interstitial_TimeCount;  // seconds in level scenes since the last interstitial

    LevelScript* currentlevelscript = nullptr;  // the figure on screen
    std::vector<Image*> uis;  // at least six; their raycast targets are off while a tube is drawn
    int count = 0;            // failed strokes in this scene
    SceneObject* projectoor = nullptr;  // the pencil that follows the stroke
    std::vector<Material> lineColors;   // line materials, by line-skin index
    Slider* levelBar = nullptr;         // drawing progress of the figure
    AudioSource* particleSound = nullptr;  // the drawing sound

    // Zero-based number of the current level, kept in the preference store.
    int LevelNum() const;
    void setLevelNum(int value);

    void awake() override;
    void onDestroy() override;

    // The whole figure is drawn.
    void levelcomplete();
    // Runs 1.5 s after levelcomplete: the stored level advances.
    void updateHardbar();
    // A stroke failed.
    void levelFailed();

    // Apply the stored line skin / background to the running screen (the shops call these).
    void changelineColor();
    void changeBG();
};

}  // namespace qs
