/*
 * Brings up the remote-configuration service and copies its values into shared statics. awake()
 * starts a chain of callbacks: dependency check, initialise(), defaults, fetch, activation and
 * finally Config_value(). Each step starts the next from its callback, and a failed dependency
 * check or fetch ends the chain with the remote values as they were. The callbacks hold a weak
 * handle, so one that arrives after the object is gone does nothing. Event() depends on the
 * firebaseInitialized gate, which opens before the fetch.
 */
#include "platform/engine.h"
#include "platform/statics.h"
#include "services/firebasecall.h"

namespace qs {

bool firebasecall::Banner_Ad;
bool firebasecall::Inter_Ad;
bool firebasecall::Black_Bg1;
bool firebasecall::fadeTransistion;
bool firebasecall::girlSounds;
bool firebasecall::shop_Btn1;
bool firebasecall::mentavoBar;
double firebasecall::inter_Frequency_Count;
double firebasecall::inter_Ad_After_20_Levels;
double firebasecall::inter_FirstAd;
bool firebasecall::firebaseInitialized;
bool firebasecall::UseLogs;
Weak<firebasecall> firebasecall::Instance;

namespace {
// UseLogs is not in this list, so running this leaves it at whatever it was set to.
void initialValues() {
    firebasecall::Banner_Ad = false;
    firebasecall::Inter_Ad = false;
    firebasecall::Black_Bg1 = false;
    firebasecall::fadeTransistion = true;
    firebasecall::girlSounds = true;
    firebasecall::shop_Btn1 = true;
    firebasecall::mentavoBar = true;
    firebasecall::inter_Frequency_Count = 15;
    firebasecall::inter_Ad_After_20_Levels = 10;
    firebasecall::inter_FirstAd = 0;
    firebasecall::firebaseInitialized = false;
    firebasecall::Instance.reset();
}
const StaticReset resetStatics{initialValues};
}  // namespace

RemoteConfigService* firebasecall::service() const { return engine().service<RemoteConfigService>(); }

void firebasecall::Event(const std::string& name) {
    // Three things must hold for an event to go out: the gate is open, the instance is still alive
    // and the engine has the service. If one is missing, the event is dropped silently.
    if (!firebaseInitialized) return;
    firebasecall* self = Instance.get();
    if (!self) return;
    if (RemoteConfigService* s = self->service()) s->logEvent(name);
}

void firebasecall::awake() {
    Instance = weak<firebasecall>();
    RemoteConfigService* s = service();
    if (s) {
        Weak<firebasecall> self = weak<firebasecall>();
        s->checkAndFixDependencies([self](DependencyStatus status) {
            if (firebasecall* me = self.get()) me->onDependencies(status);
        });
    }
    engine().makePersistent(object());
    if (!s) {
        engine().log("firebasecall: no remote-configuration service; remote values stay at their initial values");
        return;
    }
    s->setLogLevel(UseLogs ? ServiceLogLevel::Verbose : ServiceLogLevel::Error);
}

void firebasecall::onDependencies(DependencyStatus status) {
    // Stored before the test, so the reason for a failed check can still be read from the object.
    dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        engine().log(std::string("Could not resolve all Firebase dependencies: ") + dependencyStatusName(status));
        return;
    }
    initialise();
}

void firebasecall::initialise() {
    // Opens the gate for Event() at once, so events may flow while the fetch is still running or
    // after it has failed.
    firebaseInitialized = true;
    RemoteConfigService* s = service();
    if (!s) return;
    s->setLogLevel(ServiceLogLevel::Error);
    s->setAnalyticsCollectionEnabled(true);
    s->setUserProperty("sign_up_method", "Google");

    // A key and its static can differ in name: inter_frequencyTest feeds inter_Frequency_Count.
    // The types matter too, because Config_value() reads the flags with getBool and the numbers
    // with getLong.
    const std::vector<RemoteDefault> defaults = {
        {"inter_frequencyTest", std::int32_t{15}},
        {"inter_Ad_After_20_Levels", std::int32_t{10}},
        {"shop_Btn1", false},
        {"inter_FirstAd", std::int32_t{1}},
        {"Banner_Ad", true},
        {"fadeTransistion", true},
        {"girlSounds", true},
        {"Black_Bg1", false},
        {"Inter_Ad", true},
        {"mentavoBar", true},
    };
    Weak<firebasecall> self = weak<firebasecall>();
    // Whatever the registration's outcome, the fetch follows.
    s->setDefaults(defaults, [self](TaskOutcome) {
        if (firebasecall* me = self.get()) me->FetchFireBaseData();
    });
}

void firebasecall::FetchFireBaseData() {
    RemoteConfigService* s = service();
    if (!s) return;
    Weak<firebasecall> self = weak<firebasecall>();
    // Cancelled, faulted and completed fetches are told apart only by the fetch status.
    s->fetch(0.0, [self](TaskOutcome) {
        if (firebasecall* me = self.get()) me->onFetched();
    });
}

void firebasecall::onFetched() {
    RemoteConfigService* s = service();
    // Only a successful fetch is activated; on any other status the statics keep their present
    // values.
    if (!s || s->lastFetchStatus() != FetchStatus::Success) return;
    Weak<firebasecall> self = weak<firebasecall>();
    // The flag is ignored, so the values are copied whether activation reports true or false.
    s->activate([self](bool) {
        if (firebasecall* me = self.get()) me->Config_value();
    });
}

void firebasecall::Config_value() {
    RemoteConfigService* s = service();
    if (!s) return;
    Banner_Ad = s->getBool("Banner_Ad");
    Inter_Ad = s->getBool("Inter_Ad");
    Black_Bg1 = s->getBool("Black_Bg1");
    girlSounds = s->getBool("girlSounds");
    mentavoBar = s->getBool("mentavoBar");
    fadeTransistion = s->getBool("fadeTransistion");
    shop_Btn1 = s->getBool("shop_Btn1");
    inter_FirstAd = static_cast<double>(s->getLong("inter_FirstAd"));
    inter_Frequency_Count = static_cast<double>(s->getLong("inter_frequencyTest"));
    inter_Ad_After_20_Levels = static_cast<double>(s->getLong("inter_Ad_After_20_Levels"));
}

}  // namespace qs
