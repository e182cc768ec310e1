#pragma once
// Remote configuration: starts the remote-configuration service once, registers a default for
// every remote key, fetches and activates the server's values and copies them into statics that
// the rest of the game reads. Also owns the gate on events bound for that service.
#include <memory>
#include <string>

#include "platform/objects.h"
#include "platform/remote_config.h"

namespace qs {

class firebasecall : public Behaviour {
public:
    // Remote switches and pacing numbers. The initial values rule until a fetch has been
    // activated; they differ from the registered defaults on purpose.
    static bool Banner_Ad;
    static bool Inter_Ad;
    static bool Black_Bg1;
    static bool fadeTransistion;
    static bool girlSounds;
    static bool shop_Btn1;
    static bool mentavoBar;
    static double inter_Frequency_Count;
    static double inter_Ad_After_20_Levels;
    static double inter_FirstAd;
    // Events bound for the remote-configuration service flow only while this is true.
    static bool firebaseInitialized;
    // Verbose service logs when the service starts, else errors only (GlobalConstant::UseLogs).
    static bool UseLogs;
    static Weak<firebasecall> Instance;

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    // Logs a bare event when the gate is open; otherwise drops it (no queue, no retry).
    static void Event(const std::string& name);
    // Copies the activated remote values into the statics.
    void Config_value();
    // Starts a fresh fetch, as the start-up sequence does after registering defaults.
    void FetchFireBaseData();

    void awake() override;

private:
    RemoteConfigService* service() const;
    void onDependencies(DependencyStatus status);
    void initialise();
    void onFetched();
};

}  // namespace qs
