/*
 * Checks what each analytics call puts into the shared event sink: which services receive it, in
 * which order, and with what name and JSON text. Most tests build a fresh hub, make their calls
 * and compare the sink's whole trace, so an extra, missing or reordered event fails as surely as a
 * wrong one. The remote copy goes out only when the remote service has finished starting, which
 * the hub fixture arranges by running frames before the hub exists. The last two tests write to
 * real log files and read back their format, size limits and handling of symbolic links.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ServicesWorld.h"
#include "flow/GlobalConstant.h"
#include "services/AnalyticsManager.h"
#include "services/firebasecall.h"
#include "support/Numbered.h"
#include "support/TempDir.h"

namespace qs {
namespace {

using test::ServicesWorld;
using test::TempFile;
using Ev = AnalyticsManager::eventType;

// A world whose remote gate is open or closed, with a running analytics hub.
struct Hub {
    // With the gate open, the remote component is spawned first and given 60 frames, one second at
    // 1/60 s, to finish its start-up. With it closed, no such component exists. Clearing the sink
    // last drops the start-up events, so a trace begins with the test's own call.
    explicit Hub(bool gateOpen) : doc("{}"), w({doc.path()}) {
        if (gateOpen) {
            w.spawn<firebasecall>("firebasecall");
            w.frames(60);
        }
        hub = &w.spawn<AnalyticsManager>("AnalyticsManager");
        w.sink.clear();
    }
    // Declared before the world because members are built in this order and the world is given
    // this file's path.
    TempFile doc;
    ServicesWorld w;
    AnalyticsManager* hub = nullptr;
};

// Every element but the last becomes the key of an object holding the rest, and the last becomes
// the innermost string. One element alone is therefore a bare JSON string, not an object.
TEST(AppmetricaJson, NestsOneLevelPerElementAndEscapesWhatWouldBreakIt) {
    struct Case {
        std::vector<std::string> data;
        std::string json;
    };
    // The length 9 in the control-character case counts the embedded zero and the bell (3 + 1 + 4
    // + 1). Bytes that are not UTF-8 become U+FFFD; the cut-off sequence E2 9C gives two of them,
    // one for each byte.
    const Case cases[] = {
        {{"a"}, R"("a")"},
        {{"a", "b"}, R"({"a":"b"})"},
        {{"a", "b", "c"}, R"({"a":{"b":"c"}})"},
        {{"QuillstrokeMode", "Level_12", "Complete"}, R"({"QuillstrokeMode":{"Level_12":"Complete"}})"},
        {{"Max", "Interstitial", "Level_Complete", "Show"}, R"({"Max":{"Interstitial":{"Level_Complete":"Show"}}})"},
        {{"Max", "AppOpen", "", "Show"}, R"({"Max":{"AppOpen":{"":"Show"}}})"},
        {{"Max", "Rewarded", "caf\xC3\xA9 \xE2\x9C\x93", "Show"}, "{\"Max\":{\"Rewarded\":{\"caf\xC3\xA9 \xE2\x9C\x93\":\"Show\"}}}"},
        // Elements that would make the text ill-formed are escaped.
        {{"Max", "Interstitial", "say \"hi\"", "Show"}, R"({"Max":{"Interstitial":{"say \"hi\"":"Show"}}})"},
        {{"back\\slash", "x"}, R"({"back\\slash":"x"})"},
        {{"line\nbreak\ttab", std::string("nul\0bell\x07", 9)}, R"({"line\nbreak\ttab":"nul\u0000bell\u0007"})"},
        {{"bad \xFF byte", "half \xE2\x9C"}, R"({"bad \ufffd byte":"half \ufffd\ufffd"})"},
    };
    for (const Case& c : cases) {
        const std::string text = AppmetricaAnalytics::GetJsonFromParams(c.data);
        EXPECT_EQ(text, c.json);
        // Well formed, and it reads back as the elements' nesting.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        // The parse was told not to throw, so malformed text shows up here as a discarded value.
        ASSERT_FALSE(j.is_discarded()) << text;
        // Replaced bytes cannot compare equal to the input, so those cases are checked only for
        // the exact text and for being well formed.
        bool validUtf8 = c.json.find("\\ufffd") == std::string::npos;
        // Stops before the last element, which is a value and not a key: for {"a", "b", "c"} it
        // steps through "a" and "b" and leaves j holding "c".
        for (std::size_t i = 0; validUtf8 && i + 1 < c.data.size(); ++i) {
            ASSERT_TRUE(j.is_object() && j.size() == 1 && j.contains(c.data[i])) << text;
            // The assignment takes its argument by value, so the child is copied out before the
            // object that owns it is replaced.
            j = j[c.data[i]];
        }
        if (validUtf8) {
            EXPECT_EQ(j, c.data.back());
        }
    }
}

// An empty list has no innermost value to send, so the call must leave no event at all, not one
// with empty JSON.
TEST(AppmetricaJson, EmptyDataSendsNothing) {
    Hub h(false);
    AppmetricaAnalytics::ReportCustomEvent(h.w.engine, AnalyticsType::GameData, {});
    EXPECT_TRUE(h.w.sink.events().empty());
}

TEST(Analytics, HubInitialisesGameAnalyticsKeepsTheScreenAwakeAndPersists) {
    Hub h(false);
    EXPECT_EQ(AnalyticsManager::instance.get(), h.hub);
    EXPECT_TRUE(h.w.gameAnalytics.initialized());
    EXPECT_TRUE(h.w.device.keepScreenAwake());
    EXPECT_TRUE(h.hub->object().persistent());
}

// A closed gate must remove only the remote_config line; the other three stay, in the same order.
// Level 12 shows up as a suffix in the event names and as the nested key "Level_12" in the
// app_metrics JSON.
TEST(Analytics, ProgressionEventsReachEveryServiceInOrderAndOnlyTheRemoteCopyIsGated) {
    struct Case {
        Ev id;
        const char* name;
        int status;
        const char* word;
    };
    const Case cases[] = {
        {Ev::LevelStart, "GD_LVL_Start_12", 1, "Start"},
        {Ev::LevelComplete, "GD_LVL_Complete_12", 2, "Complete"},
        {Ev::LevelFail, "GD_LVL_Fail_12", 3, "Fail"},
    };
    for (bool gateOpen : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (gateOpen ? " gate open" : " gate closed"));
            // A new hub for each case keeps the sink down to the events of one call.
            Hub h(gateOpen);
            h.hub->ProgressionEvent(c.id, GlobalConstant::QuillstrokeMode, 12);
            std::vector<std::string> expected;
            if (gateOpen) expected.push_back(std::string("remote_config event ") + c.name);
            expected.push_back(std::string("game_analytics design ") + c.name);
            expected.push_back(std::string("game_analytics progression ") + c.name + " {\"status\":" +
                               std::to_string(c.status) + "}");
            expected.push_back(std::string("app_metrics event GameData {\"QuillstrokeMode\":{\"Level_12\":\"") +
                               c.word + "\"}}");
            EXPECT_EQ(test::trace(h.w.sink), expected);
            // The hub also keeps the bare word of the last progression event, the same word that
            // ends the JSON nesting.
            EXPECT_EQ(h.hub->_eventType, c.word);
        }
    }
}

// The two forms order their parts differently. The name joins sdk, type, action and placement,
// while the JSON nests sdk, type, placement and then action. An empty placement is kept in both,
// as a trailing underscore in the name and as an empty key in the JSON.
TEST(Analytics, AdEventsGoToAppMetricsThenRemoteThenGameAnalytics) {
    struct Case {
        const char* sdk;
        const char* type;
        const char* action;
        std::string placement;
        std::string name;
        std::string json;
    };
    const Case cases[] = {
        {"Max", "Interstitial", "Show", "Level_Complete", "Max_Interstitial_Show_Level_Complete",
         R"({"Max":{"Interstitial":{"Level_Complete":"Show"}}})"},
        {"Max", "AppOpen", "Show", "", "Max_AppOpen_Show_", R"({"Max":{"AppOpen":{"":"Show"}}})"},
        {"Admob", "Rewarded", "Complete", "Hint", "Admob_Rewarded_Complete_Hint",
         R"({"Admob":{"Rewarded":{"Hint":"Complete"}}})"},
        // A quote in a placement still gives well-formed JSON; the names carry it unchanged.
        {"Max", "Rewarded", "Fail", "Skin\"2", "Max_Rewarded_Fail_Skin\"2", R"({"Max":{"Rewarded":{"Skin\"2":"Fail"}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hub h(true);
        h.hub->SendAdEvent(c.sdk, c.type, c.action, c.placement);
        EXPECT_EQ(test::trace(h.w.sink), (std::vector<std::string>{
                                             "app_metrics event AdsData " + c.json,
                                             "remote_config event " + c.name,
                                             "game_analytics design " + c.name,
                                         }));
    }
}

// The custom events reach remote_config first, but SentDesignEvent reaches game_analytics first.
// SentDesignEvent also joins its two arguments with nothing between them, so the caller's prefix
// brings its own underscore, and the number 7 is turned into text.
TEST(Analytics, ScreenButtonOtherAndDesignEventsUseTheirPrefixesAndOrder) {
    Hub h(true);
    AnalyticsManager& a = *h.hub;
    a.CustomScreenEvent("Shop");
    a.CustomBtnEvent("Hint");
    a.CustomOtherEvent("Tutorial");
    a.FB_InterstitialEvent("Level_Complete");
    a.GA_InterstitialEvent("Level_Complete");
    AnalyticsManager::SentDesignEvent("Skin_", "Unlock");
    AnalyticsManager::SentDesignEvent("Skip_", 7);
    EXPECT_EQ(test::trace(h.w.sink), (std::vector<std::string>{
                                         "remote_config event GD_SCREEN_Shop",
                                         "game_analytics design GD_SCREEN_Shop",
                                         "remote_config event GD_BTN_Hint",
                                         "game_analytics design GD_BTN_Hint",
                                         "remote_config event GD_Other_Tutorial",
                                         "game_analytics design GD_Other_Tutorial",
                                         "remote_config event ADS_INTER_Level_Complete",
                                         "game_analytics design ADS_INTER_Level_Complete",
                                         "game_analytics design Skin_Unlock",
                                         "remote_config event Skin_Unlock",
                                         "game_analytics design Skip_7",
                                         "remote_config event Skip_7",
                                     }));
}

// The count travels as the JSON string "8", because every element of the nesting is text.
TEST(Analytics, ExtraEventReportsTheProcessorCount) {
    Hub h(false);
    h.w.device.setProcessorCount(8);
    h.hub->ExtraEvent();
    EXPECT_EQ(test::trace(h.w.sink),
              std::vector<std::string>{R"(app_metrics event Extras {"DeviceInfo":{"ProcessorCount":"8"}})"});
}

TEST(Analytics, EventLogFileHoldsOneJsonLinePerEvent) {
    TempFile log("");
    {
        // The sink lives in its own scope so that the log is closed before it is read.
        EventSink sink(log.path());
        AppMetricsStandIn am(sink);
        am.reportEvent("AdsData", R"({"Max":{"Rewarded":{"x\"":"Show"}}})");
        // This text is not valid JSON. It must still give a valid line, since the text is stored
        // as an escaped string and not spliced in.
        am.reportEvent("AdsData", "{\"broken");
    }
    std::ifstream in(log.path());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines) EXPECT_FALSE(nlohmann::json::parse(l, nullptr, false).is_discarded()) << l;
    // The quote is escaped twice, once by the event's own text and once by the line around it,
    // hence three backslashes before it.
    EXPECT_EQ(lines[0], R"({"service":"app_metrics","kind":"event","name":"AdsData","params":{},"text":"{\"Max\":{\"Rewarded\":{\"x\\\"\":\"Show\"}}}"})");
}

// A game left running: memory keeps the latest events, the file rotates at its size with one
// old file kept, and a link planted at the log's name is never written through.
TEST(Analytics, EventMemoryAndLogFileStayBoundedAndTheLogFollowsNoLink) {
    test::TempDir dir;
    const std::string path = dir.file("service-events.jsonl");
    const std::string big(1000, 'x');
    {
        EventSink sink(path);
        // Each record carries 1000 characters, so this loop alone offers the log more than three
        // million bytes and drives the rotation.
        for (int i = 0; i < 3000; ++i) sink.record({"app_metrics", "event", test::numbered("n", i), "{}", big});
        // Memory may run past kKeptEvents, but never past twice that number.
        EXPECT_LE(sink.events().size(), 2 * EventSink::kKeptEvents);
        for (int i = 3000; i < 9000; ++i) sink.record({"app_metrics", "event", test::numbered("n", i)});
        // Trimming must not go too far either: at least kKeptEvents stay, and the newest is among
        // them.
        EXPECT_GE(sink.events().size(), EventSink::kKeptEvents);
        EXPECT_LE(sink.events().size(), 2 * EventSink::kKeptEvents);
        EXPECT_EQ(sink.events().back().name, "n8999");
        EXPECT_TRUE(sink.logWritable());
    }
    EXPECT_LE(static_cast<long long>(std::filesystem::file_size(path)), EventSink::kMaxLogBytes);
    EXPECT_LE(static_cast<long long>(std::filesystem::file_size(path + ".1")), EventSink::kMaxLogBytes);
    EXPECT_GT(std::filesystem::file_size(path + ".1"), 0u);
    // Exactly two entries, the log and its ".1" file: older rotations are not kept.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

    const std::string target = dir.file("elsewhere");
    dir.write("elsewhere", "");
    // The real log has to go first, because a link cannot be created under a name already in use.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(target, path);
    {
        EventSink sink(path);
        sink.record({"app_metrics", "event", "planted"});
        // Refusing the link costs only the file: the event is still held in memory, and the link's
        // target stays empty.
        EXPECT_FALSE(sink.logWritable());
        EXPECT_EQ(sink.events().size(), 1u);
    }
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

}  // namespace
}  // namespace qs
