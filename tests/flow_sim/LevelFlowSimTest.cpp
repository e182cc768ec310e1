// The level screen played through the simulator, frame by frame: the phases after a win, the
// failure flash, the tutorial level, the tenth level set up twice, and every button tapped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/prefs/FilePrefs.h"
#include "sim/SimRun.h"
#include "support/TempDir.h"
#include "tools/sim/Simulator.h"

namespace qs::test {
namespace {

// Runs `script` on a store holding `prefs`, with `remote` as the served configuration.
SimRun simulateWith(const std::vector<std::pair<std::string, int>>& prefs, const std::string& script,
                    const std::string& remote = "") {
    TempDir dir;
    {
        FilePrefs store(dir.file("prefs.bin"));
        for (auto& [k, v] : prefs) store.setInt(k, v);
    }
    SimOptions o;
    o.dataDir = dir.path();
    // Runs start in the splash.
    const std::string full = "wait-scene level\n" + script;
    if (!remote.empty()) {
        dir.write("remote.json", remote);
        o.remoteFile = dir.file("remote.json");
    }
    std::ostringstream out;
    const int code = Simulator(o, out).run(full);
    return parse(out.str(), code);
}

std::string everyFrame(int frames) {
    std::string s;
    for (int i = 0; i < frames; ++i) s += "frames 1\ndump\n";
    return s;
}

bool shown(const Json& state, const std::string& name) { return state["objects"].value(name, false); }

// The frame of the win: the completion event.
long long winFrame(const SimRun& r) {
    const Json* e = r.find("event", "GD_LVL_Complete_");
    return e ? (*e)["frame"].get<long long>() : -1;
}

long long firstFrame(const SimRun& r, const std::function<bool(const Json&)>& pred) {
    for (auto& s : r.of("state"))
        if (pred(s)) return s["frame"].get<long long>();
    return -1;
}

TEST(LevelFlowSim, PhasesAfterAWinAreFrameExact) {
    struct Case {
        int stored;
        float target;
        bool bossBar;
    };
    const Case cases[] = {{12, 0.37f, true}, {9, 0.1f, false}};
    for (const Case& c : cases) {
        SimRun r = simulateWith({{"level", c.stored}}, "solve\n" + everyFrame(170));
        ASSERT_EQ(r.exitCode, 0);
        const long long T = winFrame(r);
        ASSERT_GT(T, 0);
        auto states = r.of("state");
        ASSERT_FALSE(states.empty());
        EXPECT_TRUE(shown(states.front(), "LevelComplete"));
        EXPECT_TRUE(shown(states.front(), "perfectSp"));
        // The win is stored in its own frame, once; the card's steps keep their 1.5 s.
        const std::pair<std::string, int> stores[] = {
            {"level", c.stored + 1}, {"highestLevel", c.stored + 1}, {"levelStars" + std::to_string(c.stored), 3}};
        for (const auto& [key, value] : stores) {
            auto writes = r.prefWrites(key);
            // The level's set-up notes the stored level as reached before the win.
            std::erase_if(writes, [&](const Json& w) { return w["frame"].get<long long>() < T; });
            ASSERT_EQ(writes.size(), 1u) << key;
            EXPECT_EQ(writes[0]["frame"].get<long long>(), T) << key;
            EXPECT_EQ(writes[0]["value"], value) << key;
        }
        // The bar fills over the next second and the next button comes with its end.
        EXPECT_EQ(firstFrame(r, [](const Json& s) { return shown(s, "nextButton"); }), T + 150);
        for (auto& s : states) {
            long long f = s["frame"];
            float v = s["sliders"]["bossBar"];
            EXPECT_EQ(shown(s, "bossBar"), c.bossBar && f >= T + 90) << f;
            EXPECT_EQ(shown(s, "levelBar"), f < T + 90) << f;
            if (f < T + 150) {
                EXPECT_LT(v, c.target) << f;
            } else {
                EXPECT_FLOAT_EQ(v, c.target) << f;
            }
        }
    }
}

TEST(LevelFlowSim, PressingNextTwiceReloadsOnceAfterTheFadeTimes) {
    for (bool fades : {true, false}) {
        std::string remote = std::string("{\"fadeTransistion\": ") + (fades ? "true" : "false") + "}";
        SimRun r = simulateWith({{"level", 3}}, "solve\nwait 2.6\ntap nextButton\ntap nextButton\n" + everyFrame(100), remote);
        ASSERT_EQ(r.exitCode, 0);
        auto states = r.of("state");
        ASSERT_FALSE(states.empty());
        // Two taps of two frames each: the first release, which calls NextLevel, is three
        // frames before the first dump.
        const long long N = states.front()["frame"].get<long long>() - 3;
        EXPECT_EQ(shown(states.front(), "fadeIn"), fades);
        auto scenes = r.of("scene");
        ASSERT_EQ(scenes.size(), 3u) << fades;  // the splash, the level, and one reload
        // The load is asked for 1.5 s (fade) or 0.5 s after the press and done a frame later.
        EXPECT_EQ(scenes[2]["frame"].get<long long>(), N + (fades ? 90 : 30) + 1) << fades;
        const Json* start = r.find("event", "GD_LVL_Start_5");
        ASSERT_NE(start, nullptr) << fades;
        EXPECT_EQ(scenes[2]["frame"], (*start)["frame"]);
    }
}

TEST(LevelFlowSim, FailureFlashesForHalfASecondAndIsReported) {
    SimRun r = simulateWith({{"level", 2}}, "drag-tube 0 0.03 0.5 12\nup\n" + everyFrame(40));
    ASSERT_EQ(r.exitCode, 0);
    const Json* fail = r.find("event", "GD_LVL_Fail_3");
    ASSERT_NE(fail, nullptr);
    const long long F = (*fail)["frame"];
    EXPECT_EQ(firstFrame(r, [](const Json& s) { return !shown(s, "LevelFail"); }), F + 30);
}

TEST(LevelFlowSim, FreshInstallShowsTheTutorialAndReportsLevelOne) {
    SimRun r = simulateWith({}, "dump\nsolve\nwait 3\ndump\ntap nextButton\nwait 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0);
    auto states = r.of("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(shown(states[0], "tutorialLevel"));
    EXPECT_FALSE(shown(states[0], "mainMenu"));
    // The instructions step aside for the win card, which they would cross on a tall screen.
    for (const char* t : {"tutorialText", "tutorialTip"}) {
        EXPECT_TRUE(shown(states[0], t)) << t;
        EXPECT_FALSE(shown(states[1], t)) << t;
    }
    EXPECT_TRUE(shown(states[1], "nextButton"));
    states.erase(states.begin() + 1);
    EXPECT_NE(r.find("event", "GD_LVL_Start_1"), nullptr);
    EXPECT_NE(r.find("event", "GD_LVL_Complete_1"), nullptr);
    // After the tutorial, the first figure: stored 1, shown as level 2.
    EXPECT_EQ(states[1]["level"], 1);
    EXPECT_FALSE(shown(states[1], "tutorialLevel"));
    EXPECT_TRUE(shown(states[1], "mainMenu"));
}

TEST(LevelFlowSim, TenthLevelSetUpTwiceLeavesTheCounterAtNineteen) {
    SimRun r = simulateWith({{"level", 9}}, "tap restartBtn\nframes 2\n");
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.of("scene").size(), 3u);  // the splash and the level twice
    auto ends = r.of("end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["prefs"]["levelCheck"], 19);
    EXPECT_EQ(ends[0]["prefs"]["level"], 9);
}

TEST(LevelFlowSim, EveryButtonOfTheLevelScreenDoesItsPart) {
    const std::string script =
        "tap settingsBtn\ndump\n"
        "tap soundToggle\ntap vibrationToggle\ntap privacyBtn\ntap settingsClose\ndump\n"
        "tap shopbutton\ndump\ntap closeShop\n"
        "tap tutorialBtn\ndump\ntap tutorialBack\ndump\n"
        "tap levelsBtn\ndump\ntap levelSelectClose\n"
        "tap restartBtn\nframes 1\ndump\n"
        "tap levelsBtn\ntap level3\nwait 3.6\ndump\n";
    SimRun r = simulateWith({{"level", 19}, {"highestLevel", 25}}, script);
    ASSERT_EQ(r.exitCode, 0) << (r.of("error").empty() ? "" : r.of("error")[0].dump());
    auto s = r.of("state");
    ASSERT_EQ(s.size(), 8u);
    EXPECT_TRUE(shown(s[0], "settingsPanel"));
    EXPECT_FALSE(shown(s[1], "settingsPanel"));
    EXPECT_EQ(r.prefWrites("isSoundon").at(0)["value"], 0);
    EXPECT_EQ(r.prefWrites("isvibrationon").at(0)["value"], 0);
    ASSERT_EQ(r.of("url").size(), 1u);
    EXPECT_TRUE(shown(s[1], "sign"));  // stored 19 is a tenth level: a new line skin waits
    EXPECT_FALSE(shown(s[2], "sign"));
    EXPECT_TRUE(shown(s[2], "plus"));
    EXPECT_TRUE(shown(s[3], "howtoPanel"));
    EXPECT_FALSE(shown(s[3], "figure"));
    EXPECT_FALSE(shown(s[4], "howtoPanel"));
    EXPECT_TRUE(shown(s[4], "figure"));
    EXPECT_TRUE(shown(s[5], "levelSelect"));
    EXPECT_EQ(r.of("scene").size(), 4u);  // the splash, the level, the restart, the level choice
    EXPECT_EQ(s[6]["level"], 19);
    EXPECT_EQ(s[7]["level"], 2);
    // Sound stays off in the reloaded scenes.
    EXPECT_EQ(r.of("end")[0]["prefs"]["isSoundon"], 0);
}

// While a panel shows, taps on the top band land on the panel: no second panel opens over it,
// and no restart, skip or hint acts on the level beneath.
TEST(LevelFlowSim, APanelShownKeepsTheTopBandOutOfReach) {
    const char* const band[] = {"settingsBtn", "levelsBtn", "shopbutton", "restartBtn", "skiplevel", "hint"};
    const char* const panels[] = {"settingsPanel", "levelSelect", "shopPanel", "howtoPanel"};
    struct Case {
        std::string open;  // script that puts the panel up
        const char* panel;
        std::string untapped;  // band buttons not tapped: hidden, or with the panel's own over them
    };
    const Case cases[] = {{"tap shopbutton\n", "shopPanel", ""},
                          {"tap tutorialBtn\n", "howtoPanel", ""},
                          {"tap settingsBtn\n", "settingsPanel", ""},
                          {"tap levelsBtn\n", "levelSelect", "hint"},          // the list's close button
                          {"solve\nwait 2\n", "LevelComplete", "shopbutton skiplevel hint"}};  // hidden
    for (const Case& c : cases) {
        std::string script = c.open;
        for (const char* b : band)
            if (c.untapped.find(b) == std::string::npos) script += std::string("tap ") + b + "\n";
        script += "wait 4\ndump\n";
        SimRun r = simulateWith({{"level", 3}}, script);
        ASSERT_EQ(r.exitCode, 0) << c.panel << (r.of("error").empty() ? "" : r.of("error")[0].dump());
        auto s = r.of("state");
        ASSERT_EQ(s.size(), 1u);
        EXPECT_TRUE(shown(s[0], c.panel)) << c.panel;
        for (const char* p : panels) {
            if (std::string(p) == c.panel) continue;
            EXPECT_FALSE(shown(s[0], p)) << p << " over " << c.panel;
        }
        EXPECT_EQ(r.of("scene").size(), 2u) << c.panel << ": the level reloaded";
        EXPECT_EQ(r.find("event", "Hint_Level"), nullptr) << c.panel;
        EXPECT_EQ(r.find("event", "Skip_Level"), nullptr) << c.panel;
    }
}

TEST(LevelFlowSim, HintAndSkipArePaidForByARewardedAdvert) {
    const std::string script =
        "wait 1\ntap hint\nad reward\nad close\nframes 2\ndump\n"
        "wait 1\ntap skiplevel\nad reward\nad close\nwait 1\ndump\n";
    SimRun r = simulateWith({{"level", 4}}, script);
    ASSERT_EQ(r.exitCode, 0) << (r.of("error").empty() ? "" : r.of("error")[0].dump());
    EXPECT_NE(r.find("event", "\"placement\":\"Hint_Level_No 41\""), nullptr);
    EXPECT_NE(r.find("event", "\"placement\":\"Skip_Level41\""), nullptr);
    auto s = r.of("state");
    ASSERT_EQ(s.size(), 2u);
    // The hint plays (the tutorial figure's "hints" comes first in the dump) and the control
    // shows its free face.
    EXPECT_TRUE(shown(s[0], "hints#2"));
    EXPECT_FALSE(shown(s[0], "hintwithAd"));
    EXPECT_TRUE(shown(s[0], "hintwithoutAd"));
    // The skip stores the next level and reloads on it.
    auto writes = r.prefWrites("level");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["value"], 5);
    EXPECT_EQ(r.of("scene").size(), 3u);
    EXPECT_EQ(s[1]["level"], 5);
    EXPECT_TRUE(shown(s[1], "hintwithAd"));
}

}  // namespace
}  // namespace qs::test
