// The shops driven by simulator scripts: the level screen's shop button, taps on the panel, and
// the advert on screen watched to the end (`ad reward`) or closed early (`ad close`). The next
// rewarded advert loads about half a second after one closes.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TempDir.h"
#include "tools/sim/Simulator.h"

namespace qs {
namespace {

using Json = nlohmann::json;

struct SimRun {
    int exitCode = 0;
    std::vector<Json> lines;
    std::map<std::string, int> store;  // the end line's preference store
    // Every write of `key`, in order.
    std::vector<int> writes(const std::string& key) const {
        std::vector<int> out;
        for (const Json& l : lines)
            if (l.value("kind", "") == "pref" && l.value("key", "") == key) out.push_back(l["value"].get<int>());
        return out;
    }
    std::string error() const {
        for (const Json& l : lines)
            if (l.value("kind", "") == "error") return l.dump();
        return "";
    }
};

// Stored level 3, past the tutorial; the first rewarded advert has loaded before the shop opens.
SimRun simulate(const std::string& script) {
    test::TempDir data;
    std::ostringstream out;
    SimRun run;
    {
        SimOptions o;
        o.dataDir = data.path();
        Simulator sim(o, out);
        run.exitCode = sim.run("pref level 3\nwait-scene level\nwait 1\ntap shopbutton\n" + script);
    }
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        if (j.value("kind", "") == "end")
            for (auto& [k, v] : j["prefs"].items()) run.store[k] = v.get<int>();
        run.lines.push_back(j);
    }
    return run;
}

TEST(ShopSim, WatchingTheAdvertToTheEndUnlocksAndSelectsTheSkin) {
    SimRun r = simulate("tap Buttons4\ntap watchvideoBtn4\nad reward\nframes 2\nad close\nframes 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.error();
    EXPECT_EQ(r.writes("SkinUnlocked4"), std::vector<int>({10}));
    EXPECT_EQ(r.writes("SelectedSkin"), std::vector<int>({4}));
    EXPECT_EQ(r.store["SkinUnlocked0"], 10);
    EXPECT_EQ(r.store["firtime"], 1);
    EXPECT_EQ(r.store.count("claimstt4"), 0u);
}

TEST(ShopSim, ClosingTheAdvertEarlyUnlocksNothing) {
    SimRun r = simulate("tap Buttons4\ntap watchvideoBtn4\nad close\nframes 3\n");
    ASSERT_EQ(r.exitCode, 0) << r.error();
    EXPECT_EQ(r.store.count("SkinUnlocked4"), 0u);
    EXPECT_EQ(r.store.count("SelectedSkin"), 0u);
}

TEST(ShopSim, TheSkinAndTheBackgroundClaimOfButtonTwoWriteOneKey) {
    SimRun r = simulate(
        "tap Buttons2\ntap claimbtn2\nad reward\nframes 2\nad close\nframes 2\n"
        "wait 1\ntap bgTab\ntap BGButtons2\ntap BGclaimbtn2\nad reward\nframes 2\nad close\nframes 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.error();
    EXPECT_EQ(r.writes("claimstt2"), std::vector<int>({10, 10}));
    EXPECT_EQ(r.store["SkinUnlocked2"], 10);
    EXPECT_EQ(r.store["bgSkinUnlocked2"], 10);
    EXPECT_EQ(r.store["SelectedSkin"], 2);
    EXPECT_EQ(r.store["bgSkin"], 2);
    EXPECT_EQ(r.store["firtimebg"], 1);
}

}  // namespace
}  // namespace qs
