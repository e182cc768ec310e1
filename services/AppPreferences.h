#pragma once
// The companion library's own integer preference store, reached through the OS bridge. Where the
// companion is absent every call does nothing (a read returns its default) and writes one log line.
#include <memory>
#include <string>

#include "platform/companion.h"
#include "platform/objects.h"

namespace qs {

class AppPreferences {
public:
    static constexpr const char* ClassName = "com.tarnwick.pref.AppPreferences";
    // Obtained on first use from the companion's factory; null when the companion is absent.
    static std::shared_ptr<BridgeObject> appPreferences;

    static int GetInt(Engine& engine, const std::string& key, int defaultValue);
    static void SetInt(Engine& engine, const std::string& key, int value);
    // Commits the pending writes.
    static void Save(Engine& engine);

private:
    friend struct AppPreferencesReset;
    static bool initialised_;
    static BridgeObject* ready(Engine& engine, const char* call);
};

}  // namespace qs
