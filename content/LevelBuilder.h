#pragma once
// Copies a level figure into the running scene as board objects: the figure root with its
// LevelScript, one object per tube (tube, renderer, collision shape, record, two end nodes),
// the stroke controller and probe, the drawing controller, the drag marker and the projector
// tied to it, and the hidden "hints" object with the hint player and its own tubes. A tutorial
// figure adds "Hand": the tutorial's hint player with its tubes, guide paths and hand picture.
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "platform/objects.h"
#include "platform/render.h"

namespace qs {

class LevelScript;
class selectNearestJoint;
class cloesethit;
class DrawTubeOnDemand;
class SplineProjector;
class movement;
class refScript;
class Tube;
class hint;
class hintfortutorial;

struct LevelBuildOptions {
    std::string name = "figure";  // the root object's name
    SceneObject* parent = nullptr;
    Material line{"line0", {0.2f, 0.6f, 1.0f, 1}};  // the drawn line
    Material red{"red", {0.9f, 0.15f, 0.15f, 1}};     // after a failed stroke
    Material green{"green", {0.2f, 0.85f, 0.3f, 1}};  // after a win
    // Reach of the probe around the finger, world units: about a fingertip on a phone.
    float probeRadius = 1;
    // A faint full copy of every tube under the drawn line, so the figure shows before it is drawn.
    bool outline = true;
    Material outlineMaterial{"outline", {0.45f, 0.45f, 0.5f, 0.6f}};
};

// What was built, for the scene that holds it, tools and tests.
struct BuiltLevel {
    SceneObject* root = nullptr;
    LevelScript* level = nullptr;
    selectNearestJoint* stroke = nullptr;
    cloesethit* probe = nullptr;
    DrawTubeOnDemand* drawer = nullptr;
    SplineProjector* projector = nullptr;
    movement* drag = nullptr;
    SceneObject* marker = nullptr;
    SceneObject* hints = nullptr;
    hint* hintPlayer = nullptr;                  // on `hints`; plays hintTubes
    hintfortutorial* tutorialHint = nullptr;     // on the tutorial figure's "Hand", else null
    std::vector<Tube*> hintTubes;                // the hint player's tubes, one per step
    std::vector<Tube*> tubes;          // in the order of LevelData::tubes
    std::vector<refScript*> records;   // records[i] is the record of tubes[i]
};

// Builds the figure inside one build scope, so the whole hierarchy exists before it wakes.
// Stored neighbour indices that name no tube are left out with a log line.
BuiltLevel buildLevel(Engine& engine, const LevelData& data, const LevelBuildOptions& options = {});

// The pencil that follows the line being drawn: hidden until a stroke draws.
SceneObject& buildPencil(Engine& engine, const std::string& name = "projectoor", SceneObject* parent = nullptr);

}  // namespace qs
