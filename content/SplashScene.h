#pragma once
// The splash scene, first of every run: the game's title, a five-pointed star that its hint
// player traces over a faint copy of itself, and the loading bar that fills and then requests
// the level scene. It also holds the persistent root for objects that must outlive it.
#include <vector>

#include "flow/LoadingProgress.h"
#include "platform/objects.h"

namespace qs {

class Camera;
class hintforSplash;
class Image;
class Tube;

struct SplashSceneOptions {
    int rate = LoadingProgress::kAuthoredRate;  // fill rate of the bar, percent per second
};

struct SplashSceneParts {
    Camera* camera = nullptr;
    LoadingProgress* loading = nullptr;
    Image* bar = nullptr;  // the bar's fill
    hintforSplash* player = nullptr;
    std::vector<Tube*> tubes;  // the player's tubes, in drawing order
    // A persistent root: what is put under it survives the scene loads that follow.
    SceneObject* persistentRoot = nullptr;
};

inline constexpr int kSplashSceneIndex = 0;
inline constexpr const char* kSplashSceneName = "splash";

SplashSceneParts buildSplashScene(Engine& engine, const SplashSceneOptions& options = {});

}  // namespace qs
