// Adverts driven by simulator scripts: the player's `ad` lines, the direct network's operations
// called by name, and the advert settings lines that make loads and shows fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/TempDir.h"
#include "tools/sim/Simulator.h"

namespace qs {
namespace {

using Json = nlohmann::json;

// One simulator with its own data directory and captured output. Members are destroyed in reverse
// order, so sim must stay declared after dir and out, which it uses while it lives.
struct SimRun {
    test::TempDir dir;
    std::ostringstream out;
    std::unique_ptr<Simulator> sim;
    std::size_t read = 0;

    explicit SimRun(const std::string& remote = {}) {
        SimOptions o;
        o.dataDir = dir.path();
        o.remoteFile = remote;
        sim = std::make_unique<Simulator>(o, out);
    }
    // False means that the line was refused. The reason is then the last message in the output.
    bool line(const std::string& l) { return sim->runLine(l); }
    // Output lines since the last call.
    std::vector<Json> fresh() {
        // The stream keeps the whole output, and read marks how much of it has been handed out. If
        // 100 characters were read and 160 exist, only the last 60 are parsed. Every output line
        // has to be a complete JSON value, or parsing throws.
        std::string all = out.str();
        std::istringstream in(all.substr(read));
        read = all.size();
        std::vector<Json> lines;
        for (std::string s; std::getline(in, s);) lines.push_back(Json::parse(s));
        return lines;
    }
    static std::vector<std::string> eventNames(const std::vector<Json>& lines, const std::string& service) {
        std::vector<std::string> out;
        // The kind is tested first because only events are sure to have a service, and a const
        // JSON object must not be indexed with a key it lacks. Order and repeats are kept, so
        // callers can count names.
        for (auto& j : lines)
            if (j["kind"] == "event" && j["service"] == service) out.push_back(j["name"]);
        return out;
    }
    // Returns the first state line, or null if no dump was made. The pointer leads into the
    // caller's vector, so it is valid only until that vector is changed or destroyed.
    static const Json* state(const std::vector<Json>& lines) {
        for (auto& j : lines)
            if (j["kind"] == "state") return &j;
        return nullptr;
    }
};

// Matches the whole name, not a prefix: "Max_AppOpen_Show_" is found only when nothing follows the
// last underscore.
bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(AdsSim, AdLinesNeedAnAdvertOnScreenAndUnknownOperationsAreErrors) {
    struct Case {
        const char* line;
        const char* message;
    };
    // In the last case the operation itself exists, but "maybe" is not an argument it takes. The
    // line is then refused with the same message as an unknown name.
    const Case cases[] = {{"ad close", "ad: ad close: no advert is on screen"},
                          {"ad paid", "ad: ad paid: no advert is on screen"},
                          {"direct Dance", "direct: no such operation Dance"},
                          {"collapsible DestroyBannerView maybe", "collapsible: no such operation DestroyBannerView"}};
    for (const Case& c : cases) {
        SimRun r;
        r.line("frames 5");
        // Discards the start-up output, so the lines read afterwards belong to the refused
        // command.
        r.fresh();
        EXPECT_FALSE(r.line(c.line)) << c.line;
        auto lines = r.fresh();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["kind"], "error");
        EXPECT_EQ(lines.back()["message"], c.message);
    }
}

TEST(AdsSim, DirectNetworkOperationsByNameAndThePlayersActions) {
    SimRun r;
    ASSERT_TRUE(r.line("frames 60"));
    ASSERT_TRUE(r.line("direct ShowInterstitialAd Level_Complete"));  // none loaded yet
    // Gives the load time to finish. The show before it found nothing and raised the Fail event,
    // and the same line after it raises the Show event; both are then read from one batch.
    ASSERT_TRUE(r.line("frames 40"));
    ASSERT_TRUE(r.line("direct ShowInterstitialAd Level_Complete"));
    ASSERT_TRUE(r.line("frames 2"));
    ASSERT_TRUE(r.line("dump"));
    auto lines = r.fresh();
    auto remote = SimRun::eventNames(lines, "remote_config");
    EXPECT_TRUE(has(remote, "Admob_Interstitial_Fail_Level_Complete"));
    EXPECT_TRUE(has(remote, "Admob_Interstitial_Show_Level_Complete"));
    const Json* s = SimRun::state(lines);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((*s)["objects"]["adPanel"], true);

    ASSERT_TRUE(r.line("ad close"));
    ASSERT_TRUE(r.line("frames 2"));
    ASSERT_TRUE(r.line("direct ShowRewardAd Hint_Level_No 1"));  // placements may hold spaces
    ASSERT_TRUE(r.line("frames 1"));
    // The reward has to come while the advert is still on screen, so it precedes the close.
    ASSERT_TRUE(r.line("ad reward"));
    ASSERT_TRUE(r.line("frames 3"));
    ASSERT_TRUE(r.line("ad close"));
    ASSERT_TRUE(r.line("frames 2"));
    // Replacing the vector ends the life of the state pointer taken above; it is set again before
    // its next use.
    lines = r.fresh();
    auto direct = SimRun::eventNames(lines, "direct_ads");
    EXPECT_TRUE(has(direct, "closed"));
    EXPECT_TRUE(has(direct, "userEarnedReward"));
    remote = SimRun::eventNames(lines, "remote_config");
    EXPECT_TRUE(has(remote, "Admob_Rewarded_Show_Hint_Level_No 1"));
    EXPECT_TRUE(has(remote, "Admob_Rewarded_Complete_"));  // no facade request was made: no placement

    // The collapsible banner, expanded and then collapsed by its control.
    ASSERT_TRUE(r.line("collapsible RequestBanner"));
    ASSERT_TRUE(r.line("frames 40"));
    ASSERT_TRUE(r.line("dump"));
    // The new lines are assigned to the named vector within the call, because a pointer into a
    // temporary one would dangle straight after it.
    s = SimRun::state(lines = r.fresh());
    ASSERT_NE(s, nullptr);
    std::string control;
    // The control's full name is not fixed here, so it is found by its prefix, by the word Control
    // and by being active. rfind with position 0 tests the prefix only.
    for (auto& [name, active] : (*s)["objects"].items())
        if (name.rfind("directcollapsible", 0) == 0 && name.find("Control") != std::string::npos && active == true)
            control = name;
    ASSERT_FALSE(control.empty());
    ASSERT_TRUE(r.line("tap " + control));
    lines = r.fresh();
    EXPECT_TRUE(has(SimRun::eventNames(lines, "direct_ads"), "bannerCollapsed"));
    ASSERT_TRUE(r.line("collapsible DestroyBannerView true"));
    EXPECT_TRUE(has(SimRun::eventNames(r.fresh(), "direct_ads"), "bannerDestroy"));
}

TEST(AdsSim, AppOpenAdvertOnTheSecondReturnFromBackgroundDrivenByAdLines) {
    SimRun r;
    ASSERT_TRUE(r.line("wait-scene level"));
    ASSERT_TRUE(r.line("background"));
    ASSERT_TRUE(r.line("foreground"));  // the first return only loads one
    // Lets the advert requested by the first return finish loading. Without it the second return
    // could find nothing to show.
    ASSERT_TRUE(r.line("wait 1"));
    // Drops the events of the first return, so a show found below must come from the second one.
    r.fresh();
    ASSERT_TRUE(r.line("background"));
    ASSERT_TRUE(r.line("foreground"));
    ASSERT_TRUE(r.line("frames 1"));
    ASSERT_TRUE(r.line("dump"));
    auto lines = r.fresh();
    EXPECT_TRUE(has(SimRun::eventNames(lines, "remote_config"), "Max_AppOpen_Show_"));
    const Json* s = SimRun::state(lines);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((*s)["objects"]["adPanel"], true);
    ASSERT_TRUE(r.line("ad paid"));
    ASSERT_TRUE(r.line("ad close"));
    ASSERT_TRUE(r.line("frames 1"));
    ASSERT_TRUE(r.line("dump"));
    lines = r.fresh();
    auto sdk = SimRun::eventNames(lines, "mediation_ads");
    // An exact count, so one paid line must not be reported twice. has() would not notice a
    // repeat.
    EXPECT_EQ(std::count(sdk.begin(), sdk.end(), "revenuePaid"), 1);
    EXPECT_TRUE(has(sdk, "hidden"));
    EXPECT_EQ((*SimRun::state(lines))["objects"]["adPanel"], false);
    // With the advert gone the same line is refused, which confirms that the close took effect and
    // not just that the panel was hidden.
    EXPECT_FALSE(r.line("ad close"));
}

TEST(AdsSim, AWinPastThePacingThresholdShowsTheInterstitialAndTheNextLevelFollowsItsClose) {
    SimRun r;
    // Set before the level scene is awaited, so that play begins at level 3; the check for level 4
    // at the end relies on it.
    ASSERT_TRUE(r.line("pref level 3"));
    ASSERT_TRUE(r.line("wait-scene level"));
    ASSERT_TRUE(r.line("wait 15"));  // the remote defaults pace interstitials 15 s apart
    // Clears the loading output, so the show found next follows from the win.
    r.fresh();
    ASSERT_TRUE(r.line("solve"));
    ASSERT_TRUE(r.line("frames 2"));
    ASSERT_TRUE(r.line("dump"));
    auto lines = r.fresh();
    EXPECT_TRUE(has(SimRun::eventNames(lines, "remote_config"), "Max_Interstitial_Show_Level_Complete"));
    EXPECT_EQ((*SimRun::state(lines))["objects"]["adPanel"], true);
    // The advert covers the screen: the next button cannot be pressed through it.
    ASSERT_TRUE(r.line("wait 3"));
    ASSERT_TRUE(r.line("tap nextButton"));
    ASSERT_TRUE(r.line("wait 2"));
    lines = r.fresh();
    // A press that got through would have loaded a scene within the two seconds waited, so the
    // absence of any scene line proves that the advert blocked it.
    for (auto& j : lines) EXPECT_NE(j["kind"], "scene") << j.dump();

    ASSERT_TRUE(r.line("ad close"));
    ASSERT_TRUE(r.line("frames 2"));
    lines = r.fresh();
    EXPECT_TRUE(has(SimRun::eventNames(lines, "remote_config"), "Max_Interstitial_Closed_Level_Complete"));
    // The same tap as before, now with nothing in front of it, has to lead on to the next level.
    ASSERT_TRUE(r.line("tap nextButton"));
    ASSERT_TRUE(r.line("wait-scene level"));
    ASSERT_TRUE(r.line("dump"));
    lines = r.fresh();
    const Json* s = SimRun::state(lines);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((*s)["level"], 4);
    EXPECT_EQ((*s)["objects"]["adPanel"], false);
}

// Every rewarded advert closed before its end says that the reward needs the whole video, from
// either network and whatever it was for; one watched to the end says nothing.
TEST(AdsSim, ARewardedAdvertClosedEarlySaysTheRewardNeedsTheWholeVideo) {
    struct Path {
        const char* name;
        const char* show;  // script lines that put the rewarded advert on screen
    };
    // The script lines of a path are separated by line breaks: the hint needs one, while the shop
    // unlock needs three to open the shop, pick a page and start the video.
    const Path paths[] = {
        {"hint", "tap hint"},
        {"skip", "tap skiplevel"},
        {"shop unlock", "tap shopbutton\ntap Buttons4\ntap watchvideoBtn4"},
        {"shop claim", "tap shopbutton\ntap Buttons2\ntap claimbtn2"},
        {"direct network", "direct ShowRewardAd Hint_Level_No 41"},
    };
    for (const Path& p : paths) {
        // Each path runs twice, closed early and watched, which makes ten runs. Each has its own
        // simulator, so a reward or a note from one cannot affect another.
        for (bool watched : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (watched ? " watched" : " closed early"));
            SimRun r;
            ASSERT_TRUE(r.line("pref level 3"));
            ASSERT_TRUE(r.line("wait-scene level"));
            ASSERT_TRUE(r.line("wait 2"));
            std::istringstream show(p.show);
            for (std::string l; std::getline(show, l);) ASSERT_TRUE(r.line(l)) << l;
            // The only difference between the two runs: without this line the close counts as
            // early.
            if (watched) {
                ASSERT_TRUE(r.line("ad reward"));
            }
            ASSERT_TRUE(r.line("ad close"));
            ASSERT_TRUE(r.line("frames 2"));
            ASSERT_TRUE(r.line("dump"));
            auto lines = r.fresh();
            // One comparison covers both runs: the note must be active after an early close and
            // inactive after a watched video.
            EXPECT_EQ((*SimRun::state(lines))["objects"]["rewardNote"], !watched);
            // The note must also go away by itself, so three seconds later it has to be inactive
            // in both runs.
            ASSERT_TRUE(r.line("wait 3"));
            ASSERT_TRUE(r.line("dump"));
            lines = r.fresh();
            EXPECT_EQ((*SimRun::state(lines))["objects"]["rewardNote"], false);
        }
    }
}

// Per format, the seconds from each failed load to the load after it; a load that fills closes
// a sequence.
std::map<std::string, std::vector<std::vector<double>>> backOffs(const std::vector<Json>& lines) {
    std::map<std::string, std::vector<std::vector<double>>> out;
    // Holds the time of a failure that has not yet been followed by a load. An entry lives from
    // loadFailed to the next load of the same format.
    std::map<std::string, double> failedAt;
    for (auto& j : lines) {
        if (j["kind"] != "event" || j["service"] != "mediation_ads") continue;
        std::string format = j["params"].value("format", "");
        auto& runs = out[format];
        // Makes sure that back() below has a sequence to add to, even before the first failure.
        if (runs.empty()) runs.emplace_back();
        if (j["name"] == "loadFailed") failedAt[format] = j["time"];
        // A load with no failure pending, such as the first one, is no retry and adds nothing. A
        // failure at 10 s followed by a load at 12 s adds 2.
        if (j["name"] == "load" && failedAt.count(format)) {
            // Rounded to milliseconds, so that small errors in the times do not spoil the exact
            // comparison with whole seconds.
            runs.back().push_back(std::round((j["time"].get<double>() - failedAt[format]) * 1000) / 1000);
            // Removed once used, so a later load is not measured against the same failure again.
            failedAt.erase(format);
        }
        // Starts an empty sequence after every fill. This is why a format that has just loaded
        // ends with an empty list in the expected results.
        if (j["name"] == "loaded") runs.emplace_back();
    }
    return out;
}

TEST(AdsSim, CommittedScriptShowsTheBackOffOfBothFormatsAndASuccessResettingIt) {
    std::ifstream file(QS_SOURCE_DIR "/tests/ads/scripts/backoff.sim");
    std::stringstream script;
    script << file.rdbuf();
    // A file that cannot be opened gives an empty text. Stopping here keeps that from looking like
    // a script that ran without errors.
    ASSERT_FALSE(script.str().empty());
    test::TempDir dir;
    std::ostringstream out;
    SimOptions o;
    o.dataDir = dir.path();
    ASSERT_EQ(Simulator(o, out).run(script.str()), 0) << out.str();
    std::vector<Json> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));

    using Runs = std::vector<std::vector<double>>;
    auto waits = backOffs(lines);
    // The sequence before each fill; the last one is what follows the last fill.
    EXPECT_EQ(waits["INTER"], (Runs{{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}, {2}, {}}));
    EXPECT_EQ(waits["REWARDED"], (Runs{{2, 4, 8, 16, 32, 64, 64, 64}, {2}, {}}));
    auto remote = SimRun::eventNames(lines, "remote_config");
    // The ten failures before the first fill and the one after it make eleven.
    EXPECT_EQ(std::count(remote.begin(), remote.end(), "Max_Inter_FailToLoad"), 11);
    // The two shows failed as scripted, and each reloaded at once.
    auto sdk = SimRun::eventNames(lines, "mediation_ads");
    EXPECT_EQ(std::count(sdk.begin(), sdk.end(), "displayFailed"), 2);
}

TEST(AdsSim, AdvertSettingLinesAreCheckedAndRunNoFrame) {
    struct Case {
        const char* line;
        const char* message;  // empty: accepted
    };
    // The refused lines cover each argument in turn: number, format and network. The formats
    // depend on the network and the command: banner is a valid direct format for loads, but it is
    // not full-screen, so it cannot be given to ad-fail-show. That command's count may be left
    // out, as an accepted line shows.
    const Case cases[] = {
        {"ad-fill mediation all 0.25", ""},
        {"ad-latency direct collapsible 2", ""},
        {"ad-fail-loads direct rewarded 3", ""},
        {"ad-fail-show mediation appopen", ""},
        {"ad-network Google AdMob", ""},
        {"ad-fill mediation interstitial 1.5", "ad-fill: RATE must be a number from 0 to 1 (got 1.5)"},
        {"ad-latency mediation banner -1", "ad-latency: SECONDS must be a number from 0 to 3600 (got -1)"},
        {"ad-fail-loads mediation mrec 2",
         "ad-fail-loads: the mediation formats are interstitial, rewarded, appopen or banner (got mrec)"},
        {"ad-fail-loads other rewarded 2", "ad-fail-loads: the network is mediation or direct (got other)"},
        {"ad-fail-loads direct all 2", "ad-fail-loads: the direct formats are banner, mrec, collapsible, interstitial or "
                                       "rewarded (got all)"},
        {"ad-fail-show direct banner", "ad-fail-show: only full-screen formats are shown (got banner)"},
        {"ad-fail-show mediation rewarded x", "ad-fail-show: N must be a whole number from 0 to 1000000 (got x)"},
    };
    for (const Case& c : cases) {
        SimRun r;
        // Removes the output of the simulator's creation, so an accepted line can be checked for
        // writing nothing.
        r.fresh();
        // An empty message marks a line that should be accepted, so the expected result is true
        // exactly when the text is empty.
        EXPECT_EQ(r.line(c.line), !*c.message) << c.line;
        auto lines = r.fresh();
        if (*c.message) {
            ASSERT_FALSE(lines.empty()) << c.line;
            EXPECT_EQ(lines.back()["message"], c.message);
        } else {
            // No output at all is expected: a setting that ran the game could leave events behind.
            EXPECT_TRUE(lines.empty()) << c.line;
        }
    }
}

TEST(AdsSim, ScriptedFillLatencyAndNetworkReachTheGame) {
    SimRun r(QS_SOURCE_DIR "/content/remote_config.json");  // the served document: banner on
    // No rewarded fill: the facade finds nothing loaded and the hint asks no advert at all.
    ASSERT_TRUE(r.line("ad-fill mediation rewarded 0"));
    ASSERT_TRUE(r.line("ad-latency mediation interstitial 5"));
    // Impressions served by this network reach attribution but make no "ad_impression".
    ASSERT_TRUE(r.line("ad-network AdMob"));
    ASSERT_TRUE(r.line("ad-fail-loads direct collapsible 1"));
    ASSERT_TRUE(r.line("pref level 3"));
    ASSERT_TRUE(r.line("wait-scene level"));
    // One second longer than the scripted latency, so the interstitial's load can finish before
    // the output is read.
    ASSERT_TRUE(r.line("wait 6"));
    ASSERT_TRUE(r.line("tap hint"));
    auto lines = r.fresh();
    // Below zero means not seen yet. If neither event occurs the difference is 0, which fails the
    // check for 5 s.
    double interLoad = -1, interLoaded = -1;
    for (auto& j : lines)
        if (j["kind"] == "event" && j["service"] == "mediation_ads" && j["params"].value("format", "") == "INTER") {
            // Keeps the time of the first load only, so a later load cannot replace the start of
            // the measured wait.
            if (j["name"] == "load" && interLoad < 0) interLoad = j["time"];
            if (j["name"] == "loaded") interLoaded = j["time"];
        }
    EXPECT_NEAR(interLoaded - interLoad, 5, 0.02);
    auto remote = SimRun::eventNames(lines, "remote_config");
    EXPECT_FALSE(has(remote, "Max_Rewarded_Click_Hint_Level_No 31"));
    EXPECT_FALSE(has(remote, "ad_impression"));
    EXPECT_TRUE(has(SimRun::eventNames(lines, "attribution"), "applovin_max_sdk"));
    // Ends up at the last attribution event. It points into lines, so it has to be used before
    // that vector is filled again.
    const Json* banner = nullptr;
    for (auto& j : lines)
        if (j["kind"] == "event" && j["service"] == "attribution") banner = &j;
    ASSERT_NE(banner, nullptr);
    // Searches the whole event as text, so the check does not depend on which field carries the
    // network name.
    EXPECT_NE(banner->dump().find("AdMob"), std::string::npos);

    // The collapsible banner fails to load: the mediation banner stays on screen.
    ASSERT_TRUE(r.line("collapsible RequestBanner"));
    ASSERT_TRUE(r.line("wait 1"));
    ASSERT_TRUE(r.line("dump"));
    lines = r.fresh();
    EXPECT_TRUE(has(SimRun::eventNames(lines, "direct_ads"), "bannerLoadFailed"));
    // The prefix has 16 characters and the ad unit id another 16, so the length test leaves out
    // longer names that start the same way. Each match adds 1, and exactly one banner must be
    // active.
    int bannersShown = 0;
    for (auto& [name, active] : (*SimRun::state(lines))["objects"].items())
        bannersShown += name.rfind("mediationBanner_", 0) == 0 && name.size() == 16 + 16 && active == true;
    EXPECT_EQ(bannersShown, 1);
}

// The served remote document paces interstitials for a player's evening: the shipped script
// plays thirty levels from a fresh install at about 20 s each.
TEST(AdsSim, TheServedPacingShowsNoInterstitialBeforeTheFifthLevelAndAboutOneInThreeLevels) {
    SimRun r(QS_SOURCE_DIR "/content/remote_config.json");
    std::ifstream in(QS_SOURCE_DIR "/tools/sim/scripts/thirty-levels.sim");
    ASSERT_TRUE(in);
    std::stringstream script;
    script << in.rdbuf();
    ASSERT_EQ(r.sim->run(script.str()), 0);
    std::vector<double> levelStarts, shows;
    // The lines exist only during this loop, so the times are copied out as numbers. Both lists
    // come out in time order, which the search below needs.
    for (auto& j : r.fresh()) {
        if (j["kind"] == "scene" && j["name"] == "level") levelStarts.push_back(j["time"]);
        if (j["kind"] == "event" && j["service"] == "remote_config" &&
            j["name"] == "Max_Interstitial_Show_Level_Complete")
            shows.push_back(j["time"]);
    }
    ASSERT_EQ(levelStarts.size(), 31u);  // thirty levels played and the thirty-first set up
    std::vector<int> levels;             // one-based level of each interstitial's win
    // Counts the level starts at or before the show. With starts at 0, 20 and 40 s, a show at 30 s
    // has two of them behind it and belongs to level 2.
    for (double t : shows)
        levels.push_back(static_cast<int>(std::upper_bound(levelStarts.begin(), levelStarts.end(), t) - levelStarts.begin()));
    ASSERT_FALSE(levels.empty());
    EXPECT_GE(levels.front(), 5);
    // Seven to eleven shows over thirty levels is the range taken for about one in three.
    EXPECT_GE(shows.size(), 7u);
    EXPECT_LE(shows.size(), 11u);
    // The later show of each pair decides the least gap. If shows fall on levels 18 and 21, the
    // second is past level 20 and 45 s are enough; with the second on level 20 it would have to be
    // 60 s.
    for (std::size_t i = 1; i < shows.size(); ++i)
        EXPECT_GE(shows[i] - shows[i - 1], levels[i] <= 20 ? 60.0 : 45.0) << "level " << levels[i];
}

}  // namespace
}  // namespace qs
