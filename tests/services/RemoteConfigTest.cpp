/*
 * Checks how the game's remote settings move from their initial values to registered defaults or
 * server values, and which failures leave them untouched. Each test writes a configuration
 * document, spawns the component and runs frames, because every step of the start-up chain
 * finishes in a later frame than the one that asked for it. The results are read from process-wide
 * statics and compared as one snapshot, while the sink and the log show which service calls were
 * made. Events are let through only once the dependency check has succeeded, whatever becomes of
 * the fetch.
 */
#include <gtest/gtest.h>

#include "ServicesWorld.h"
#include "flow/GlobalConstant.h"
#include "platform/input.h"
#include "platform/statics.h"
#include "services/firebasecall.h"

namespace qs {
namespace {

using test::ServicesWorld;
using test::TempFile;

// The statics the rest of the game reads, gathered for comparison.
struct Flags {
    // The constants and current() fill this by position, so the order of the fields must match in
    // all of them. Swapping two of the bools would still compile.
    bool Banner_Ad, Inter_Ad, Black_Bg1, fadeTransistion, girlSounds, shop_Btn1, mentavoBar;
    double inter_Frequency_Count, inter_Ad_After_20_Levels, inter_FirstAd;
    bool operator==(const Flags&) const = default;
};
// Lets a failed comparison print the fields by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "Banner_Ad=" << f.Banner_Ad << " Inter_Ad=" << f.Inter_Ad << " Black_Bg1=" << f.Black_Bg1
              << " fade=" << f.fadeTransistion << " girl=" << f.girlSounds << " shop=" << f.shop_Btn1
              << " bar=" << f.mentavoBar << " freq=" << f.inter_Frequency_Count
              << " after20=" << f.inter_Ad_After_20_Levels << " first=" << f.inter_FirstAd;
}
Flags current() {
    return {firebasecall::Banner_Ad,      firebasecall::Inter_Ad,        firebasecall::Black_Bg1,
            firebasecall::fadeTransistion, firebasecall::girlSounds,     firebasecall::shop_Btn1,
            firebasecall::mentavoBar,      firebasecall::inter_Frequency_Count,
            firebasecall::inter_Ad_After_20_Levels, firebasecall::inter_FirstAd};
}
// Values at static initialisation, and the registered defaults a server without keys yields.
const Flags kInitial{false, false, false, true, true, true, true, 15, 10, 0};
// Differs from kInitial in Banner_Ad, Inter_Ad, shop_Btn1 and inter_FirstAd, so a comparison can
// tell whether activation took place even when the server supplies no keys.
const Flags kRegistered{true, true, false, true, true, false, true, 15, 10, 1};

// Enough frames at 1/60 s for the whole start-up chain of continuations.
constexpr int kSettle = 60;

// Keys found in the document take the server's value, and the others fall back to the registered
// default. So Inter_Ad turns true and shop_Btn1 false although the document names neither.
TEST(RemoteConfig, InitialValuesRuleUntilActivationThenServerValues) {
    TempFile doc(R"({"Banner_Ad": false, "Black_Bg1": true, "inter_frequencyTest": 7,
                     "inter_Frequency_Count": 99, "inter_Ad_After_20_Levels": 30, "inter_FirstAd": 3})");
    ServicesWorld w({doc.path()});
    EXPECT_EQ(current(), kInitial);
    firebasecall& fc = w.spawn<firebasecall>("firebasecall");
    EXPECT_EQ(firebasecall::Instance.get(), &fc);
    EXPECT_TRUE(fc.object().persistent());
    EXPECT_FALSE(firebasecall::firebaseInitialized);

    // Continuations come frames later, never inside the call that asked.
    w.frames(2);
    // Two frames are too few for the chain to finish, so neither the flag nor the values may have
    // moved yet.
    EXPECT_FALSE(firebasecall::firebaseInitialized);
    EXPECT_EQ(current(), kInitial);
    w.frames(kSettle);
    EXPECT_TRUE(firebasecall::firebaseInitialized);
    EXPECT_EQ(fc.dependencyStatus, DependencyStatus::Available);
    // The pacing key is read under "inter_frequencyTest"; a value under the field's name is ignored.
    EXPECT_EQ(current(), (Flags{false, true, true, true, true, false, true, 7.0, 30.0, 3.0}));
}

// Any failure before activation must leave kInitial in force, not the registered defaults. Only a
// document that was fetched and accepted, even an empty one, switches to those.
TEST(RemoteConfig, FetchOutcomesDecideWhichValuesRule) {
    struct Case {
        const char* what;
        const char* document;  // null: no document at all
        bool offline;
        Flags expected;
        const char* logPart;  // a line the stand-in writes, or null
    };
    // Far under the size limit, deep enough to overflow the stack where the tree is copied.
    const std::string deep = "{\"Banner_Ad\": " + std::string(120000, '[') + std::string(120000, ']') + "}";
    // The offline case has a valid document that would turn Banner_Ad on, which shows that it is
    // not read. The deep document is held in a string declared before this table, since the table
    // keeps only a pointer to its text.
    const Case cases[] = {
        {"offline", "{\"Banner_Ad\": true}", true, kInitial, "fetch failed: offline"},
        {"deeply nested document", deep.c_str(), false, kInitial, "is nested deeper than 64 levels"},
        {"no document", nullptr, false, kInitial, "fetch failed: no configuration document"},
        {"malformed document", "{\"Banner_Ad\": tru", false, kInitial, "is not a JSON object"},
        {"server without keys", "{}", false, kRegistered, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created before the world and so destroyed after it, which keeps the file in place for
        // every fetch.
        std::unique_ptr<TempFile> doc = c.document ? std::make_unique<TempFile>(c.document) : nullptr;
        RemoteConfigSettings s;
        s.documentPath = doc ? doc->path() : "";
        s.offline = c.offline;
        ServicesWorld w(s);
        w.spawn<firebasecall>("firebasecall");
        w.frames(kSettle);
        // Holds in the failing cases too: initialisation depends on the dependency check and not
        // on the fetch.
        EXPECT_TRUE(firebasecall::firebaseInitialized);
        EXPECT_EQ(current(), c.expected);
        if (c.logPart) {
            EXPECT_EQ(w.logLinesWith(c.logPart), 1);
        }
        // A failed fetch activates nothing.
        EXPECT_EQ(w.sink.names("remote_config", "call").back(), c.logPart ? "fetch" : "getLong");
    }
}

// Types are not converted: the number 1 is no bool and 2.5 no integer, so shop_Btn1 stays false
// and inter_FirstAd stays 1. 18446744073709551615 is 2^64 - 1, above the largest signed 64-bit
// value, so the pacing value stays 15.
TEST(RemoteConfig, WrongTypeOrOutOfRangeValuesReadAsRegisteredDefaultWithOneLogLineEach) {
    TempFile doc(R"({"Banner_Ad": "yes", "shop_Btn1": 1, "inter_FirstAd": 2.5,
                     "inter_frequencyTest": 18446744073709551615, "inter_Ad_After_20_Levels": -4})");
    ServicesWorld w({doc.path()});
    w.spawn<firebasecall>("firebasecall");
    w.frames(kSettle);
    Flags expected = kRegistered;
    expected.inter_Ad_After_20_Levels = -4;  // a negative integer is still an integer
    EXPECT_EQ(current(), expected);
    EXPECT_EQ(w.logLinesWith("\"Banner_Ad\" is not a bool"), 1);
    EXPECT_EQ(w.logLinesWith("\"shop_Btn1\" is not a bool"), 1);
    EXPECT_EQ(w.logLinesWith("\"inter_FirstAd\" is not an integer"), 1);
    EXPECT_EQ(w.logLinesWith("\"inter_frequencyTest\" is out of range"), 1);
    // Four in total, so neither the accepted -4 nor the keys absent from the document added a
    // line.
    EXPECT_EQ(w.logLinesWith("remote config:"), 4);
}

// UseLogs affects only the first setLogLevel call; the second asks for Error in both runs.
// Defaults must be registered before the fetch, and values are read only after activate, so the
// whole trace is compared in order.
TEST(RemoteConfig, StartUpTalksToTheServiceInOrder) {
    for (bool useLogs : {false, true}) {
        SCOPED_TRACE(useLogs);
        TempFile doc("{}");
        ServicesWorld w({doc.path()});
        // Set before the component is spawned, because the start-up chain reads it.
        GlobalConstant::UseLogs = useLogs;
        w.spawn<firebasecall>("firebasecall");
        w.frames(kSettle);
        const std::vector<std::string> expected = {
            "remote_config call checkAndFixDependencies",
            std::string("remote_config call setLogLevel {\"level\":\"") + (useLogs ? "Verbose" : "Error") + "\"}",
            "remote_config call setLogLevel {\"level\":\"Error\"}",
            "remote_config call setAnalyticsCollectionEnabled {\"enabled\":true}",
            "remote_config call setUserProperty {\"name\":\"sign_up_method\",\"value\":\"Google\"}",
            "remote_config call setDefaults {\"inter_frequencyTest\":15,\"inter_Ad_After_20_Levels\":10,"
            "\"shop_Btn1\":false,\"inter_FirstAd\":1,\"Banner_Ad\":true,\"fadeTransistion\":true,"
            "\"girlSounds\":true,\"Black_Bg1\":false,\"Inter_Ad\":true,\"mentavoBar\":true}",
            "remote_config call fetch {\"cacheExpirySeconds\":0.0}",
            "remote_config call activate",
            "remote_config call getBool {\"key\":\"Banner_Ad\",\"value\":true}",
            "remote_config call getBool {\"key\":\"Inter_Ad\",\"value\":true}",
            "remote_config call getBool {\"key\":\"Black_Bg1\",\"value\":false}",
            "remote_config call getBool {\"key\":\"girlSounds\",\"value\":true}",
            "remote_config call getBool {\"key\":\"mentavoBar\",\"value\":true}",
            "remote_config call getBool {\"key\":\"fadeTransistion\",\"value\":true}",
            "remote_config call getBool {\"key\":\"shop_Btn1\",\"value\":false}",
            "remote_config call getLong {\"key\":\"inter_FirstAd\",\"value\":1}",
            "remote_config call getLong {\"key\":\"inter_frequencyTest\",\"value\":15}",
            "remote_config call getLong {\"key\":\"inter_Ad_After_20_Levels\",\"value\":10}",
        };
        EXPECT_EQ(test::trace(w.sink), expected);
    }
}

// The chain ends after the first setLogLevel: no defaults, no fetch and no activation. The values
// therefore stay at kInitial, and an event sent afterwards is dropped.
TEST(RemoteConfig, DependencyFailureStopsTheSequenceAndKeepsTheGateClosed) {
    TempFile doc("{}");
    // Only the document path is given; the remaining settings keep their defaults until the next
    // line changes one.
    RemoteConfigSettings s{doc.path()};
    s.dependencyResult = DependencyStatus::UnavailableMissing;
    ServicesWorld w(s);
    firebasecall& fc = w.spawn<firebasecall>("firebasecall");
    w.frames(kSettle);
    EXPECT_EQ(fc.dependencyStatus, DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(firebasecall::firebaseInitialized);
    EXPECT_EQ(w.logLinesWith("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_EQ(current(), kInitial);
    firebasecall::Event("Max_Inter_Show");
    EXPECT_EQ(w.sink.names("remote_config", "call"),
              (std::vector<std::string>{"checkAndFixDependencies", "setLogLevel"}));
    EXPECT_TRUE(w.sink.of("remote_config", "event").empty());
}

TEST(RemoteConfig, EventIsGatedOnInitialisation) {
    TempFile doc("{}");
    ServicesWorld w({doc.path()});
    w.spawn<firebasecall>("firebasecall");
    firebasecall::Event("Max_Inter_Show");  // before initialisation: dropped, not queued
    w.frames(kSettle);
    firebasecall::Event("Admob_Rew_Fail");
    // Only the second event is there, so the early one was not sent late once the gate opened.
    EXPECT_EQ(w.sink.names("remote_config", "event"), std::vector<std::string>{"Admob_Rew_Fail"});
    EXPECT_EQ(w.sink.of("remote_config", "event")[0].params, "{}");
}

TEST(RemoteConfig, FetchFireBaseDataPicksUpChangedServerValues) {
    TempFile doc(R"({"inter_frequencyTest": 7})");
    ServicesWorld w({doc.path()});
    firebasecall& fc = w.spawn<firebasecall>("firebasecall");
    w.frames(kSettle);
    EXPECT_EQ(firebasecall::inter_Frequency_Count, 7.0);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the fetch reads it.
    std::ofstream(doc.path(), std::ios::trunc) << R"({"inter_frequencyTest": 21})";
    // A later fetch goes through the same wait as the first, so frames must run before the new
    // value shows.
    fc.FetchFireBaseData();
    w.frames(kSettle);
    EXPECT_EQ(firebasecall::inter_Frequency_Count, 21.0);
    // Offline now: a failed refetch leaves the values as they are.
    w.remote.settings().offline = true;
    // The value stays at 21, the last one activated, and returns neither to the registered 15 nor
    // to the initial value.
    fc.FetchFireBaseData();
    w.frames(kSettle);
    EXPECT_EQ(firebasecall::inter_Frequency_Count, 21.0);
}

// Builds a bare engine in place of the usual world, so that no service is provided. It must
// therefore reset the statics itself, or values activated by an earlier test would still be in
// force.
TEST(RemoteConfig, WithoutTheServiceTheInitialValuesRule) {
    resetProcessStatics();
    Engine engine;
    firebasecall& fc = engine.create("firebasecall").add<firebasecall>();
    // Runs as many frames as the other tests do, so that a late change to the flag or the values
    // would be seen.
    for (int i = 0; i < kSettle; ++i) engine.frame(1.0f / 60.0f, InputFrame{});
    EXPECT_TRUE(fc.object().persistent());
    EXPECT_FALSE(firebasecall::firebaseInitialized);
    EXPECT_EQ(current(), kInitial);
    EXPECT_TRUE(engine.log().contains("no remote-configuration service"));
    firebasecall::Event("Max_Rew_Show");  // must not crash
}

}  // namespace
}  // namespace qs
