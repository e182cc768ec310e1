// Adverts driven by simulator scripts: the player's `ad` lines and the direct network's operations
// called by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/TempDir.h"
#include "tools/sim/Simulator.h"

namespace qs {
namespace {

using Json = nlohmann::json;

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
    bool line(const std::string& l) { return sim->runLine(l); }
    // Output lines since the last call.
    std::vector<Json> fresh() {
        std::string all = out.str();
        std::istringstream in(all.substr(read));
        read = all.size();
        std::vector<Json> lines;
        for (std::string s; std::getline(in, s);) lines.push_back(Json::parse(s));
        return lines;
    }
    static std::vector<std::string> eventNames(const std::vector<Json>& lines, const std::string& service) {
        std::vector<std::string> out;
        for (auto& j : lines)
            if (j["kind"] == "event" && j["service"] == service) out.push_back(j["name"]);
        return out;
    }
    static const Json* state(const std::vector<Json>& lines) {
        for (auto& j : lines)
            if (j["kind"] == "state") return &j;
        return nullptr;
    }
};

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(AdsSim, AdLinesNeedAnAdvertOnScreenAndUnknownOperationsAreErrors) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {{"ad close", "ad: ad close: no advert is on screen"},
                          {"ad paid", "ad: ad paid: no advert is on screen"},
                          {"direct Dance", "direct: no such operation Dance"},
                          {"collapsible DestroyBannerView maybe", "collapsible: no such operation DestroyBannerView"}};
    for (const Case& c : cases) {
        SimRun r;
        r.line("frames 5");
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
    ASSERT_TRUE(r.line("ad reward"));
    ASSERT_TRUE(r.line("frames 3"));
    ASSERT_TRUE(r.line("ad close"));
    ASSERT_TRUE(r.line("frames 2"));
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
    s = SimRun::state(lines = r.fresh());
    ASSERT_NE(s, nullptr);
    std::string control;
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
    ASSERT_TRUE(r.line("wait 1"));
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
    EXPECT_EQ(std::count(sdk.begin(), sdk.end(), "revenuePaid"), 1);
    EXPECT_TRUE(has(sdk, "hidden"));
    EXPECT_EQ((*SimRun::state(lines))["objects"]["adPanel"], false);
    EXPECT_FALSE(r.line("ad close"));
}

TEST(AdsSim, AWinPastThePacingThresholdShowsTheInterstitialAndTheNextLevelFollowsItsClose) {
    SimRun r;
    ASSERT_TRUE(r.line("pref level 3"));
    ASSERT_TRUE(r.line("wait-scene level"));
    ASSERT_TRUE(r.line("wait 15"));  // the remote defaults pace interstitials 15 s apart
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
    for (auto& j : lines) EXPECT_NE(j["kind"], "scene") << j.dump();

    ASSERT_TRUE(r.line("ad close"));
    ASSERT_TRUE(r.line("frames 2"));
    lines = r.fresh();
    EXPECT_TRUE(has(SimRun::eventNames(lines, "remote_config"), "Max_Interstitial_Closed_Level_Complete"));
    ASSERT_TRUE(r.line("tap nextButton"));
    ASSERT_TRUE(r.line("wait-scene level"));
    ASSERT_TRUE(r.line("dump"));
    lines = r.fresh();
    const Json* s = SimRun::state(lines);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((*s)["level"], 4);
    EXPECT_EQ((*s)["objects"]["adPanel"], false);
}

// A hint's or skip's advert closed before its end says so; one watched to the end says nothing.
TEST(AdsSim, ARewardedAdvertClosedEarlySaysTheRewardNeedsTheWholeVideo) {
    struct Case {
        const char* button;
        bool watched;
    };
    for (const Case c : {Case{"hint", false}, Case{"skiplevel", false}, Case{"hint", true}}) {
        SCOPED_TRACE(std::string(c.button) + (c.watched ? " watched" : " closed early"));
        SimRun r;
        ASSERT_TRUE(r.line("pref level 3"));
        ASSERT_TRUE(r.line("wait-scene level"));
        ASSERT_TRUE(r.line("wait 2"));
        ASSERT_TRUE(r.line(std::string("tap ") + c.button));
        if (c.watched) {
            ASSERT_TRUE(r.line("ad reward"));
        }
        ASSERT_TRUE(r.line("ad close"));
        ASSERT_TRUE(r.line("frames 2"));
        ASSERT_TRUE(r.line("dump"));
        auto lines = r.fresh();
        EXPECT_EQ((*SimRun::state(lines))["objects"]["rewardNote"], !c.watched);
        ASSERT_TRUE(r.line("wait 3"));
        ASSERT_TRUE(r.line("dump"));
        lines = r.fresh();
        EXPECT_EQ((*SimRun::state(lines))["objects"]["rewardNote"], false);
    }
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
    for (auto& j : r.fresh()) {
        if (j["kind"] == "scene" && j["name"] == "level") levelStarts.push_back(j["time"]);
        if (j["kind"] == "event" && j["service"] == "remote_config" &&
            j["name"] == "Max_Interstitial_Show_Level_Complete")
            shows.push_back(j["time"]);
    }
    ASSERT_EQ(levelStarts.size(), 31u);  // thirty levels played and the thirty-first set up
    std::vector<int> levels;             // one-based level of each interstitial's win
    for (double t : shows)
        levels.push_back(static_cast<int>(std::upper_bound(levelStarts.begin(), levelStarts.end(), t) - levelStarts.begin()));
    ASSERT_FALSE(levels.empty());
    EXPECT_GE(levels.front(), 5);
    EXPECT_GE(shows.size(), 7u);
    EXPECT_LE(shows.size(), 11u);
    for (std::size_t i = 1; i < shows.size(); ++i)
        EXPECT_GE(shows[i] - shows[i - 1], levels[i] <= 20 ? 60.0 : 45.0) << "level " << levels[i];
}

}  // namespace
}  // namespace qs
