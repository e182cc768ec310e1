// The simulator's contract: runs start in the splash, `wait-scene` waits for a load, every bad
// line is one `error` line and exit 1, the run's own folder is made safely and removed, `dump`
// lists thousands of objects, and a seeded run repeats byte for byte.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "flow/LoadingProgress.h"
#include "sim/SimRun.h"

namespace qs::test {
namespace {

// The first frame at which the splash bar passes 100 % at 60 frames a second.
int splashFrames() {
    float progress = 0;
    int n = 0;
    while (progress <= 100) {
        progress += (1.0f / 60.0f) * static_cast<float>(LoadingProgress::kAuthoredRate);
        ++n;
    }
    return n;
}

TEST(SimContract, RunStartsInTheSplashAndTheLevelFollows) {
    SimRun run = simulate(3, "wait-scene level\ndump\n");
    ASSERT_EQ(run.exitCode, 0);
    auto scenes = run.of("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["name"], "splash");
    EXPECT_EQ(scenes[0]["index"], 0);
    EXPECT_EQ(scenes[0]["frame"], 0);
    EXPECT_EQ(scenes[1]["name"], "level");
    EXPECT_EQ(scenes[1]["index"], 1);
    EXPECT_EQ(scenes[1]["frame"], splashFrames());
    // wait-scene returns in the frame the level loaded, with the figure in place
    auto state = run.of("state");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["frame"], splashFrames());
    EXPECT_EQ(state[0]["scene"], "level");
    EXPECT_FALSE(state[0]["tubes"].empty());
    EXPECT_TRUE(state[0]["objects"]["PersistentRoot"].get<bool>());  // the splash's persistent root survives
}

struct WaitCase {
    const char* name;  // of the test
    const char* script;
    int exitCode;
    const char* error;  // part of the error message; empty when none
    int dumpFrame;      // frame of the dump; -1 when the run has none
};

// Test names and printed values from the case's own text, so they read the same in every build
// (gtest would otherwise print the bytes of the struct, pointers included).
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitScene : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitScene, WaitsForALoadNotYetWaitedFor) {
    const WaitCase c = GetParam();
    SimRun run = simulate(1, c.script);
    EXPECT_EQ(run.exitCode, c.exitCode);
    auto errors = run.of("error");
    if (*c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0]["message"].get<std::string>().find(c.error), std::string::npos) << errors[0].dump();
    } else {
        EXPECT_TRUE(errors.empty()) << errors.front().dump();
    }
    auto states = run.of("state");
    if (c.dumpFrame >= 0) {
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0]["frame"], c.dumpFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitScene,
    ::testing::Values(
        WaitCase{"FirstLoadAtTheStart", "wait-scene splash\ndump\n", 0, "", 0},
        WaitCase{"AlreadyLoadedTakesNoFrame", "wait 4\nwait-scene level\ndump\n", 0, "", 240},
        WaitCase{"TooShortATimeout", "wait-scene level 1\n", 1, "scene level did not load within 1 s", -1},
        WaitCase{"NoSecondLoad", "wait-scene level\nwait-scene level 2\n", 1, "scene level did not load within 2 s", -1},
        WaitCase{"UnknownScene", "wait-scene nowhere\n", 1, "no scene named nowhere", -1},
        WaitCase{"TimeoutOutOfRange", "wait-scene level 1e30\n", 1, "S must be from 0 to", -1}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

struct BadLine {
    const char* line;
    const char* error;  // part of the message
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.line; }

// The line itself, each character outside letters and digits written as an underscore.
std::string nameOf(const ::testing::TestParamInfo<BadLine>& info) {
    std::string name = info.param.line;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class BadLines : public ::testing::TestWithParam<BadLine> {};

// Each bad line is reported once, runs no frame, and ends the run after the end line.
TEST_P(BadLines, OneErrorLineNoFrameExitOne) {
    const BadLine c = GetParam();
    SimRun run = simulate(1, std::string(c.line) + "\nframes 5\n");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.lines.size(), 2u);
    const Json& error = run.lines[run.lines.size() - 2];
    EXPECT_EQ(error["kind"], "error");
    EXPECT_EQ(error["line"], 1);
    EXPECT_EQ(error["text"], c.line);
    EXPECT_NE(error["message"].get<std::string>().find(c.error), std::string::npos) << error.dump();
    EXPECT_EQ(run.of("error").size(), 1u);
    EXPECT_EQ(run.lines.back()["kind"], "end");
    EXPECT_EQ(run.lines.back()["frame"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLines,
    ::testing::Values(BadLine{"frames 4294967297", "frames: N must be a whole number from 0 to 10000000"},
                      BadLine{"frames 99999999999999999999", "N must be a whole number"},
                      BadLine{"frames -1", "N must be a whole number"}, BadLine{"frames 2.5", "N must be"},
                      BadLine{"frames", "frames takes N"}, BadLine{"drag-tube 0 0 1 0", "drag-tube: N must be"},
                      BadLine{"drag-tube 99 0 1 5", "no tube 99 in the current figure"},
                      BadLine{"drag-tube -1 0 1 5", "I must be"}, BadLine{"drag 0 0 1 1 0", "drag: N must be"},
                      BadLine{"wait nan", "S must be a finite number"}, BadLine{"wait 1e30", "S must be from 0 to"},
                      BadLine{"wait -1", "S must be from 0 to"}, BadLine{"pref level 4294967296", "VALUE must be"},
                      BadLine{"down 1", "down takes X Y"}, BadLine{"move 1 inf", "Y must be a finite number"},
                      BadLine{"touch2 maybe", "touch2 takes on or off"}, BadLine{"tap nothing", "no active UI object"},
                      BadLine{"ad reward", "no advert is on screen"},
                      BadLine{"solve", "no figure with a hint"},  // still in the splash
                      BadLine{"fly away", "unknown command fly"}),
    nameOf);

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SimContract, MakesAndRemovesOnlyItsOwnFolder) {
    TempDir tmp;
    {
        ScopedEnv env("TMPDIR", tmp.path());
        std::ostringstream out;
        int code = Simulator(SimOptions{}, out).run("frames 2\n");
        SimRun run = parse(out.str(), code);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.of("error").empty());
    }
    EXPECT_TRUE(fs::is_directory(tmp.path()));
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "the run's own folder is gone, nothing else";

    // No folder can be made under the temporary folder: an error, and the "temporary folder"
    // (here a plain file) is left as it was.
    tmp.write("notadir", "keep me");
    ScopedEnv env("TMPDIR", tmp.file("notadir"));
    std::ostringstream out;
    int code = Simulator(SimOptions{}, out).run("frames 2\n");
    SimRun run = parse(out.str(), code);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.of("error").size(), 1u);
    EXPECT_NE(run.of("error")[0]["message"].get<std::string>().find("temporary folder"), std::string::npos);
    EXPECT_EQ(run.lines.back()["kind"], "end");
    std::ifstream kept(tmp.file("notadir"));
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
}

// A figure of thousands of tubes: every tube and object is listed, names made unique in order.
TEST(SimContract, DumpListsEveryObjectOfAHugeFigure) {
    constexpr int kTubes = 8000;
    TempDir levels;
    {
        Json tubes = Json::array();
        for (int i = 0; i < kTubes; ++i) {
            double x = -2.5 + (i % 100) * 0.05, y = -2.5 + (i / 100) * 0.0625;
            tubes.push_back({{"kind", "linear"}, {"points", {{x, y}, {x + 0.03, y}}}});
        }
        levels.write("level01.json", Json{{"format", 1}, {"tubes", tubes}, {"hint", Json::array()}}.dump());
    }
    SimRun run = simulate(0, "wait-scene level\ndump\n", levels.path());
    ASSERT_EQ(run.exitCode, 0);
    auto states = run.of("state");
    ASSERT_EQ(states.size(), 1u);
    const Json& s = states[0];
    ASSERT_EQ(s["tubes"].size(), static_cast<std::size_t>(kTubes));
    EXPECT_EQ(s["tubes"].back()["index"], kTubes - 1);
    const Json& objects = s["objects"];
    EXPECT_TRUE(objects.contains("tube7999"));
    EXPECT_TRUE(objects.contains("node0"));
    EXPECT_TRUE(objects.contains("node0#2"));
    EXPECT_TRUE(objects.contains("node0#8000"));
    EXPECT_FALSE(objects.contains("node0#8001"));
    EXPECT_FALSE(objects["hints"].get<bool>());
}

TEST(SimContract, SeededRunRepeatsByteForByte) {
    const std::string script =
        "wait-scene level\ndrag-tube 0 0.03 0.5 12\nup\nwait 1\nsolve\nwait 3\ndump\n";
    TempDir tmp;
    auto once = [&] {
        fs::path data = fs::path(tmp.path()) / "run";
        fs::remove_all(data);
        SimOptions o;
        o.dataDir = data.string();
        o.seed = 7;
        std::ostringstream out;
        EXPECT_EQ(Simulator(o, out).run(script), 0);
        return out.str();
    };
    std::string first = once(), second = once();
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace qs::test
