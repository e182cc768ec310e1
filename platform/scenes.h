#pragma once
// Scenes: a scene is built by a function of the engine, registered under a name and build index;
// an asynchronous load reports its progress; its preparation can be spread over earlier frames.
#include <functional>

namespace qs {

class Engine;

// Progress of an asynchronous scene load.
struct SceneLoad {
    bool isDone = false;
    float progress = 0;
};

using SceneBuilder = std::function<void(Engine&)>;
// One slice of the work a scene's build needs done first (reading its files, say); returns true
// once nothing is left. Each call should be short: it runs inside one frame.
using ScenePreparation = std::function<bool(Engine&)>;

}  // namespace qs
