#pragma once
// Scenes: a scene is built by a function of the engine, registered under a name and build index;
// an asynchronous load reports its progress.
#include <functional>

namespace qs {

class Engine;

// Progress of an asynchronous scene load.
struct SceneLoad {
    bool isDone = false;
    float progress = 0;
};

using SceneBuilder = std::function<void(Engine&)>;

}  // namespace qs
