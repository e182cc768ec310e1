/*
 * Checks the calls the game makes to a companion library through a bridge, and what happens when
 * the library is absent. A fake bridge turns each call into one line of text, so the tests can
 * compare exact order, arguments and argument types. Its preference store belongs to the fake and
 * not to the app, so one fake shared by two launches plays the part of a device that is started
 * twice. Each launch resets the process statics before it builds its engine, and must be made
 * before any listener call.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/engine.h"
#include "platform/statics.h"
#include "runtime/sdk/CompanionStandIn.h"
#include "services/AppPreferences.h"
#include "services/PrefListner.h"

namespace qs {
namespace {

// Stands for the companion library on a device that has it: records every call with its
// arguments, and keeps the companion's own preference store across launches.
class FakeCompanion : public CompanionBridge {
public:
    // One type plays the activity, the initializer and the preference store, told apart only by
    // the name that prefixes each recorded call. It keeps a reference to its owner, so it must not
    // be used after the fake is gone.
    struct Object : BridgeObject {
        Object(FakeCompanion& c, std::string n) : owner(c), name(std::move(n)) {}
        void call(const std::string& method, const std::vector<BridgeArg>& args) override {
            owner.note(name + "." + method, args);
            // A written value waits in pending until apply moves it to stored, and callInt reads
            // only stored. A marker that is put but never applied would therefore be missing at
            // the next launch.
            if (method == "putInt") owner.pending[args[0].text] = static_cast<int>(args[1].number);
            if (method == "apply") {
                for (auto& [k, v] : owner.pending) owner.stored[k] = v;
                owner.pending.clear();
            }
        }
        std::int32_t callInt(const std::string& method, const std::vector<BridgeArg>& args) override {
            owner.note(name + "." + method, args);
            auto it = owner.stored.find(args[0].text);
            // A missing key gives back the caller's own default, passed as the second argument.
            return it == owner.stored.end() ? static_cast<std::int32_t>(args[1].number) : it->second;
        }
        FakeCompanion& owner;
        std::string name;
    };

    std::shared_ptr<BridgeObject> currentActivity() override { return activity; }
    std::shared_ptr<BridgeObject> callStaticObject(const std::string& cls, const std::string& method,
                                                   const std::vector<BridgeArg>& args) override {
        note("static " + cls + "." + method, args);
        if (cls == "com.tarnwick.PlexaInitializer" && method == "getInstance")
            return std::make_shared<Object>(*this, "PlexaInitializer");
        if (cls == "com.tarnwick.pref.AppPreferences" && method == "getInstance")
            return std::make_shared<Object>(*this, "AppPreferences");
        // An unexpected class or method yields null, but the call has already been recorded and so
        // still shows in the trace.
        return nullptr;
    }

    // Numbers are written with their kind, so passing an int where a long is due changes the line
    // even when the value is the same.
    void note(const std::string& what, const std::vector<BridgeArg>& args) {
        std::string line = what + "(";
        for (std::size_t i = 0; i < args.size(); ++i) {
            const BridgeArg& a = args[i];
            if (i) line += ", ";
            switch (a.kind) {
                case BridgeArg::Kind::Object: {
                    // Both a null object and one of a foreign type are written as "null".
                    auto* o = dynamic_cast<Object*>(a.object.get());
                    line += o ? o->name : "null";
                    break;
                }
                case BridgeArg::Kind::Text: line += "\"" + a.text + "\""; break;
                case BridgeArg::Kind::Int: line += "int " + std::to_string(a.number); break;
                case BridgeArg::Kind::Long: line += "long " + std::to_string(a.number); break;
            }
        }
        calls.push_back(line + ")");
    }

    // Built before calls and stored exist, which works because the constructor only keeps the
    // reference to the fake.
    std::shared_ptr<BridgeObject> activity = std::make_shared<Object>(*this, "activity");
    std::vector<std::string> calls;
    std::map<std::string, int> stored, pending;
};

// One launch of the app: fresh statics, an engine with a splash and a level scene.
struct Launch {
    // The statics are reset first because both launches of a test share one process, and leftovers
    // from the first would reach the second. A null bridge means that none is provided. Splash is
    // loaded here so that a scene is already current when listening starts.
    explicit Launch(CompanionBridge* bridge) {
        resetProcessStatics();
        if (bridge) engine.provide<CompanionBridge>(bridge);
        engine.registerScene("Splash", 0, [](Engine& e) { e.create("SplashCanvas"); });
        engine.registerScene("Level", 1, [](Engine& e) { e.create("LevelManager"); });
        engine.loadScene("Splash");
    }
    Engine engine;
};

// The marker reads 0 in an empty store, and that is why the write and its apply follow.
const std::vector<std::string> kFirstRun = {
    "static com.tarnwick.PlexaInitializer.getInstance(activity)",
    "static com.tarnwick.pref.AppPreferences.getInstance(activity)",
    "AppPreferences.getInt(\"isSavedStatistis\", int 0)",
    "AppPreferences.putInt(\"isSavedStatistis\", int 1)",
    "AppPreferences.apply()",
};

// The current scene is reported at once, without waiting for a load. Loading Level again while it
// is already current counts as a load and is reported too.
TEST(Companion, ListeningReportsTheSceneNowAndAfterEveryLoad) {
    FakeCompanion companion;
    Launch app(&companion);
    PrefListner::StartListening(app.engine);
    app.engine.loadScene("Level");
    app.engine.loadScene("Level");
    std::vector<std::string> expected = kFirstRun;
    expected.push_back("PlexaInitializer.CurrentLoadedScene(activity, \"Splash\", \"-2\", \"-2\")");
    expected.push_back("PlexaInitializer.CurrentLoadedScene(activity, \"Level\", \"-2\", \"-2\")");
    expected.push_back("PlexaInitializer.CurrentLoadedScene(activity, \"Level\", \"-2\", \"-2\")");
    EXPECT_EQ(companion.calls, expected);
}

TEST(Companion, FirstRunMarkerIsWrittenOncePerDevice) {
    FakeCompanion companion;  // outlives both launches, as the device's storage does
    {
        // The scope ends the first launch before the second begins, leaving only what the fake has
        // stored.
        Launch first(&companion);
        PrefListner::SetHandler(first.engine);
    }
    EXPECT_EQ(companion.stored, (std::map<std::string, int>{{"isSavedStatistis", 1}}));
    companion.calls.clear();
    Launch second(&companion);
    PrefListner::SetHandler(second.engine);
    // getInt now finds 1, so putInt and apply are gone from the trace, and the handler call
    // follows directly.
    EXPECT_EQ(companion.calls, (std::vector<std::string>{
                                   "static com.tarnwick.PlexaInitializer.getInstance(activity)",
                                   "static com.tarnwick.pref.AppPreferences.getInstance(activity)",
                                   "AppPreferences.getInt(\"isSavedStatistis\", int 0)",
                                   "PlexaInitializer.SetHandler(activity)",
                               }));
}

TEST(Companion, HandlerWaitTimeAndRepeatedListening) {
    FakeCompanion companion;
    Launch app(&companion);
    PrefListner::StartListening(app.engine);
    PrefListner::StartListening(app.engine);
    // Drops the start-up calls and the two reports of Splash, leaving only what the next lines
    // cause.
    companion.calls.clear();
    // 2^40 + 7 is 1099511627783, too large for 32 bits; cut down to an int it would arrive as 7.
    PrefListner::UpdateWaitTime(app.engine, (std::int64_t{1} << 40) + 7);
    app.engine.loadScene("Level");
    // Each StartListening added a subscription, so one load is reported twice.
    EXPECT_EQ(companion.calls, (std::vector<std::string>{
                                   "PlexaInitializer.updateWaitTime(long 1099511627783)",
                                   "PlexaInitializer.CurrentLoadedScene(activity, \"Level\", \"-2\", \"-2\")",
                                   "PlexaInitializer.CurrentLoadedScene(activity, \"Level\", \"-2\", \"-2\")",
                               }));
}

TEST(Companion, AbsentCompanionSaysSoOnceAndThenStaysSilent) {
    AbsentCompanionBridge absent;
    // A bridge that finds no library and no bridge at all must look the same to the game. The
    // casts give both list elements one type.
    for (CompanionBridge* bridge : {static_cast<CompanionBridge*>(&absent), static_cast<CompanionBridge*>(nullptr)}) {
        SCOPED_TRACE(bridge ? "absent bridge" : "no bridge provided");
        Launch app(bridge);
        PrefListner::StartListening(app.engine);
        app.engine.loadScene("Level");
        app.engine.loadScene("Level");
        PrefListner::SetHandler(app.engine);
        PrefListner::UpdateWaitTime(app.engine, 5);
        // No initializer object is kept, so the later calls have nothing to talk to and add no
        // line.
        EXPECT_EQ(PrefListner::plexaInitializer, nullptr);
        // The marker lives in the companion's own store, which is missing with it: not attempted.
        EXPECT_EQ(app.engine.log().lines(), (std::vector<std::string>{PrefListner::AbsentLine}));
        // The wrapper used on its own still reports its missing store.
        EXPECT_EQ(AppPreferences::GetInt(app.engine, "isSavedStatistis", 7), 7);
        // One line came from the listener and one from the wrapper, which still returned the
        // caller's default of 7.
        EXPECT_EQ(app.engine.log().lines().size(), 2u);
    }
}

}  // namespace
}  // namespace qs
