/*
 * Hands scene loads, a handler request and wait times to a companion object fetched once through
 * the OS bridge. The public calls go through ready(), which does the lookup on its first run and
 * afterwards returns the cached pointer. A null result means there is no companion, and the
 * companion call is then skipped. The object, the activity and the flag are statics shared by all
 * these calls.
 */
#include "services/PrefListner.h"

#include "platform/engine.h"
#include "platform/statics.h"
#include "services/AppPreferences.h"

namespace qs {

std::shared_ptr<BridgeObject> PrefListner::plexaInitializer;
std::shared_ptr<BridgeObject> PrefListner::mActivity;
bool PrefListner::initialised_;

struct PrefListnerReset {
    static void initialValues() {
        PrefListner::plexaInitializer.reset();
        PrefListner::mActivity.reset();
        PrefListner::initialised_ = false;
    }
};

namespace {
const StaticReset resetStatics{PrefListnerReset::initialValues};
}

// First use: clear the object, fetch the activity, ask the factory, then the one-time marker.
BridgeObject* PrefListner::ready(Engine& engine) {
    if (!initialised_) {
        // Set before the lookup, so a failed lookup is not repeated: later calls skip this block
        // and return null without a second log line.
        initialised_ = true;
        plexaInitializer.reset();
        CompanionBridge* bridge = engine.service<CompanionBridge>();
        mActivity = bridge ? bridge->currentActivity() : nullptr;
        if (bridge) plexaInitializer = bridge->callStaticObject(ClassName, "getInstance", {BridgeArg::of(mActivity)});
        // Without the library its preference store is missing too: one line says so, and the
        // marker (which only that store keeps) is not attempted.
        if (!plexaInitializer) {
            engine.log(AbsentLine);
            return nullptr;
        }
        if (AppPreferences::GetInt(engine, MarkerKey, 0) == 0) {
            AppPreferences::SetInt(engine, MarkerKey, 1);
            AppPreferences::Save(engine);
        }
    }
    // A borrowed pointer: plexaInitializer keeps ownership, so callers must not delete it or hold
    // it past a reset.
    return plexaInitializer.get();
}

void PrefListner::reportScene(Engine& engine) {
    BridgeObject* p = ready(engine);
    if (!p) return;
    p->call("CurrentLoadedScene", {BridgeArg::of(mActivity), BridgeArg::of(engine.activeSceneName()),
                                   BridgeArg::of(std::string(LevelText)), BridgeArg::of(std::string(LevelText))});
}

void PrefListner::StartListening(Engine& engine) {
    if (ready(engine)) reportScene(engine);
    // The subscription is made with or without a companion. It holds the engine by address, so the
    // engine must outlive it.
    Engine* e = &engine;
    engine.onSceneLoaded([e](const std::string& scene, int mode) { OnLevelFinishedLoading(*e, scene, mode); });
}

void PrefListner::OnLevelFinishedLoading(Engine& engine, const std::string& /*scene*/, int /*mode*/) {
    reportScene(engine);
}

void PrefListner::SetHandler(Engine& engine) {
    if (BridgeObject* p = ready(engine)) p->call("SetHandler", {BridgeArg::of(mActivity)});
}

void PrefListner::UpdateWaitTime(Engine& engine, std::int64_t waitTime) {
    if (BridgeObject* p = ready(engine)) p->call("updateWaitTime", {BridgeArg::int64(waitTime)});
}

}  // namespace qs
