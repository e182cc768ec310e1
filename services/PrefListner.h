#pragma once
// Reports scene loads to the maker's companion library through the OS bridge. The first use
// obtains the companion object and writes the companion's one-time "isSavedStatistis" marker.
// Where the companion is absent (desktop, web, headless) every call does nothing; the first use
// writes one line saying so, later calls stay silent, so a normal start is not read as a fault.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/companion.h"
#include "platform/objects.h"

namespace qs {

class PrefListner {
public:
    static constexpr const char* ClassName = "com.tarnwick.PlexaInitializer";
    static constexpr const char* MarkerKey = "isSavedStatistis";
    // Level fields the companion is told; the game has no level data to give it.
    static constexpr const char* LevelText = "-2";
    static constexpr const char* AbsentLine = "companion library: not on this platform; scene reports are off";

    static std::shared_ptr<BridgeObject> plexaInitializer;
    static std::shared_ptr<BridgeObject> mActivity;

    // Reports the current scene once (when the companion is present), then subscribes to every
    // later scene load. Each call adds one more subscription; there is no unsubscribe.
    static void StartListening(Engine& engine);
    // Reports the active scene; the scene passed by the notification is not used.
    static void OnLevelFinishedLoading(Engine& engine, const std::string& scene, int mode);
    static void SetHandler(Engine& engine);
    static void UpdateWaitTime(Engine& engine, std::int64_t waitTime);

private:
    friend struct PrefListnerReset;
    static bool initialised_;
    static BridgeObject* ready(Engine& engine);
    static void reportScene(Engine& engine);
};

}  // namespace qs
