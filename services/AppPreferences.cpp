/*
 * Reads and writes integers in the companion's preference object through named bridge calls. Each
 * public method first goes through ready(), which finds the object once and shares it in a static,
 * then either makes its call or falls back. SetInt() only sends "putInt"; Save() must follow to
 * send "apply".
 */
#include "platform/engine.h"
#include "platform/statics.h"
#include "services/AppPreferences.h"

namespace qs {

std::shared_ptr<BridgeObject> AppPreferences::appPreferences;
bool AppPreferences::initialised_;

// A named struct, not a free function, so that the class can befriend it and let it reach the
// private initialised_.
struct AppPreferencesReset {
    static void initialValues() {
        AppPreferences::appPreferences.reset();
        AppPreferences::initialised_ = false;
    }
};

namespace {
const StaticReset resetStatics{AppPreferencesReset::initialValues};
}

// The first use obtains the preference object; every later use reuses what that found.
BridgeObject* AppPreferences::ready(Engine& engine, const char* call) {
    if (!initialised_) {
        // Set before the lookup, so a failed attempt counts too: a bridge that turns up later is
        // not noticed until the statics are reset.
        initialised_ = true;
        appPreferences.reset();
        if (CompanionBridge* bridge = engine.service<CompanionBridge>()) {
            std::shared_ptr<BridgeObject> activity = bridge->currentActivity();
            appPreferences = bridge->callStaticObject(ClassName, "getInstance", {BridgeArg::of(activity)});
        }
    }
    if (!appPreferences) engine.log(std::string("AppPreferences: companion preference store absent; ") + call + " skipped");
    // The static keeps ownership; callers use the pointer for one call and must not store it.
    return appPreferences.get();
}

int AppPreferences::GetInt(Engine& engine, const std::string& key, int defaultValue) {
    BridgeObject* p = ready(engine, "getInt");
    return p ? p->callInt("getInt", {BridgeArg::of(key), BridgeArg::int32(defaultValue)}) : defaultValue;
}

void AppPreferences::SetInt(Engine& engine, const std::string& key, int value) {
    if (BridgeObject* p = ready(engine, "putInt")) p->call("putInt", {BridgeArg::of(key), BridgeArg::int32(value)});
}

void AppPreferences::Save(Engine& engine) {
    if (BridgeObject* p = ready(engine, "apply")) p->call("apply", {});
}

}  // namespace qs
