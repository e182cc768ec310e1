// Every shipped figure played through the simulator from the splash on: solved by its hint at a
// slow, a brisk and a quick pace and by a drag through the tubes' own points, and failed by
// lifting the finger half-way, with the red flash and the reset 0.5 s later.
#include <gtest/gtest.h>

#include <tuple>

#include "sim/SimRun.h"

namespace qs::test {
namespace {

const fs::path kLevels = fs::path(QS_SOURCE_DIR) / "content" / "levels";

std::vector<int> shippedLevels() {
    std::vector<int> out;
    for (int i = 0; fs::exists(kLevels / (std::string(i < 10 ? "level0" : "level") + std::to_string(i) + ".json")); ++i)
        out.push_back(i);
    return out;
}

class EveryLevel : public ::testing::TestWithParam<int> {};

class EveryLevelAndPace : public ::testing::TestWithParam<std::tuple<int, const char*>> {};

TEST_P(EveryLevelAndPace, SolveWins) {
    auto [level, how] = GetParam();
    SimRun run = simulate(level, std::string("wait-scene level\nsolve ") + how + "\nframes 2\ndump\n");
    ASSERT_EQ(run.exitCode, 0);
    auto states = run.of("state");
    ASSERT_EQ(states.size(), 1u);
    const Json& s = states[0];
    ASSERT_FALSE(s["tubes"].empty());
    for (auto& t : s["tubes"]) {
        EXPECT_TRUE(t["completed"].get<bool>()) << t.dump();
        EXPECT_EQ(t["material"], "green");
    }
    EXPECT_FALSE(s["objects"]["projectoor"].get<bool>());  // the pencil hides on a win
    EXPECT_FLOAT_EQ(s["sliders"]["levelBar"].get<float>(), 1.0f);
}

TEST_P(EveryLevel, LiftingHalfWayFailsFlashesRedAndResets) {
    SimRun run = simulate(GetParam(), "wait-scene level\ndrag-tube 0 0.03 0.5 12\nup\ndump\nwait 0.5\ndump\n");
    ASSERT_EQ(run.exitCode, 0);
    auto states = run.of("state");
    ASSERT_EQ(states.size(), 2u);
    for (auto& t : states[0]["tubes"]) EXPECT_EQ(t["material"], "red");
    for (auto& t : states[1]["tubes"]) {
        EXPECT_EQ(t["material"], "line0");
        EXPECT_FALSE(t["completed"].get<bool>());
        EXPECT_GE(t["from"].get<double>(), t["to"].get<double>()) << "nothing shown";
    }
    EXPECT_EQ(states[1]["sliders"]["levelBar"].get<float>(), 0.0f);
}

TEST(SimScenario, SecondFingerFailsOnceWithOnePulse) {
    SimRun run = simulate(2, "wait-scene level\ndrag-tube 0 0.03 0.4 8\ntouch2 on\nframes 20\ndump\n");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.of("haptic").size(), 1u);  // vibration is on by default
    auto states = run.of("state");
    ASSERT_EQ(states.size(), 1u);
    for (auto& t : states[0]["tubes"]) EXPECT_EQ(t["material"], "red");
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, ::testing::ValuesIn(shippedLevels()));
INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevelAndPace,
                         ::testing::Combine(::testing::ValuesIn(shippedLevels()),
                                            ::testing::Values("0.02", "0.08", "0.15", "0.08 points")));

TEST(SimContract, BadLineIsAnErrorAndTheEndLineCarriesTheStore) {
    SimRun run = simulate(1, "pref isSoundon 0\nfly away\n");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.of("error").size(), 1u);
    auto ends = run.of("end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["prefs"]["isSoundon"], 0);
    auto prefs = run.of("pref");
    ASSERT_FALSE(prefs.empty());
    EXPECT_EQ(prefs.back()["key"], "isSoundon");
    for (auto& l : run.lines) {
        EXPECT_TRUE(l.contains("frame"));
        EXPECT_TRUE(l.contains("time"));
    }
}

}  // namespace
}  // namespace qs::test
