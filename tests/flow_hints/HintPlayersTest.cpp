// The three hint players, frame by frame at frame times that hit every time of their sequences
// exactly: when each step starts, how far its tube has grown, which way, and when they vanish.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "flow/hint.h"
#include "flow/hintforSplash.h"
#include "flow/hintfortutorial.h"
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {
namespace {

constexpr double kEps = 1e-5;

// A hidden object holding a player of type P with one straight tube per step.
template <class P>
struct Rig {
    Engine engine;
    HeadlessBackend backend;
    SceneObject* holder = nullptr;
    P* player = nullptr;
    std::vector<Tube*> tubes;

    Rig(float dt, const std::vector<bool>& backward) : backend(engine, dt) {
        Engine::BuildScope scope(engine);
        holder = &engine.create("hints");
        player = &holder->add<P>();
        for (std::size_t k = 0; k < backward.size(); ++k) {
            Tube& t = engine.create("hint" + std::to_string(k), holder).add<Tube>();
            float y = static_cast<float>(k);
            t.spline = Spline({{-1, y, 0}, {1, y, 0}}, SplineKind::Linear);
            t.setClipRange(0.3, 0.6);  // something shown, so hiding on enable is seen
            player->splines.push_back({backward[k], &t});
            tubes.push_back(&t);
        }
        holder->setActive(false);
    }
    int current() const {
        for (std::size_t k = 0; k < tubes.size(); ++k)
            if (player->currentSpline == tubes[k]) return static_cast<int>(k);
        return -1;
    }
};

struct Frame {
    double time;
    int current;
    std::vector<std::pair<double, double>> clips;
};

// Activates the player at time 0 and records every frame up to `seconds`.
template <class P>
std::vector<Frame> play(float dt, const std::vector<bool>& backward, double seconds) {
    Rig<P> rig(dt, backward);
    rig.holder->setActive(true);
    std::vector<Frame> out;
    while (rig.engine.time().time < seconds - 1e-9) {
        rig.backend.step();
        Frame f{rig.engine.time().time, rig.current(), {}};
        for (Tube* t : rig.tubes) f.clips.push_back({t->clipFrom(), t->clipTo()});
        out.push_back(f);
    }
    return out;
}

const Frame& at(const std::vector<Frame>& frames, double t) {
    for (const Frame& f : frames)
        if (std::fabs(f.time - t) < 1e-6) return f;
    ADD_FAILURE() << "no frame at " << t;
    return frames.front();
}

bool hidden(std::pair<double, double> c) { return c.first >= c.second; }
bool whole(std::pair<double, double> c) { return std::fabs(c.first) < kEps && std::fabs(c.second - 1) < kEps; }

struct TimingCase {
    const char* name;
    bool splash;  // hintforSplash: every time halved
    float dt;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class Timing : public ::testing::TestWithParam<TimingCase> {};

// Steps 0, 1, 2 with step 1 drawn backward. Step k starts at 0.5 + k f (f = 1 s, or 0.5 s for
// the splash) and grows over f; all vanish at 0.5 + 3 f; step 0 starts again at 0.5 + 4 f.
TEST_P(Timing, StepsStartGrowAndVanishOnTime) {
    const TimingCase c = GetParam();
    const std::vector<bool> backward{false, true, false};
    const double f = c.splash ? 0.5 : 1.0, dt = c.dt;
    const double end = 0.5 + 6 * f + dt;
    auto frames = c.splash ? play<hintforSplash>(c.dt, backward, end) : play<hint>(c.dt, backward, end);

    // Which step is current, and from when.
    std::vector<std::pair<double, int>> starts;
    int last = -1;
    for (const Frame& fr : frames)
        if (fr.current != last) starts.push_back({fr.time, last = fr.current});
    std::vector<std::pair<double, int>> want{{0.5, 0}, {0.5 + f, 1}, {0.5 + 2 * f, 2},
                                             {0.5 + 4 * f, 0}, {0.5 + 5 * f, 1}, {0.5 + 6 * f, 2}};
    ASSERT_EQ(starts.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(starts[i].first, want[i].first, 1e-6) << "start " << i;
        EXPECT_EQ(starts[i].second, want[i].second) << "start " << i;
    }

    // Nothing shows before the first step: enabling hid what the tubes showed.
    for (const Frame& fr : frames) {
        if (fr.time < 0.5 + dt / 2) {
            for (auto clip : fr.clips) EXPECT_TRUE(hidden(clip)) << fr.time;
        }
    }

    // Each reveal grows by dt / f a frame, from the start forward or from the end backward.
    for (int k = 0; k < 3; ++k) {
        const int perReveal = static_cast<int>(std::lround(f / dt));
        for (int j = 0; j < perReveal; ++j) {
            const Frame& fr = at(frames, 0.5 + k * f + j * dt);
            auto [from, to] = fr.clips[static_cast<std::size_t>(k)];
            double shown = j * dt / f;
            if (backward[static_cast<std::size_t>(k)]) {
                EXPECT_NEAR(to, 1, kEps) << "step " << k << " frame " << j;
                EXPECT_NEAR(from, 1 - shown, kEps) << "step " << k << " frame " << j;
            } else {
                EXPECT_NEAR(from, 0, kEps) << "step " << k << " frame " << j;
                EXPECT_NEAR(to, shown, kEps) << "step " << k << " frame " << j;
            }
        }
    }

    // A finished reveal shows its whole tube until the round ends.
    for (const Frame& fr : frames) {
        if (fr.time > 0.5 + 3 * f - dt / 2) break;
        for (int k = 0; k < 2; ++k) {
            if (fr.time > 0.5 + (k + 1) * f - dt / 2) {
                EXPECT_TRUE(whole(fr.clips[static_cast<std::size_t>(k)])) << "step " << k << " at " << fr.time;
            }
        }
    }
    // All vanish at once, and stay hidden until the next round reaches them.
    for (const Frame& fr : frames) {
        if (fr.time > 0.5 + 3 * f - dt / 2 && fr.time < 0.5 + 4 * f + dt / 2) {
            for (auto clip : fr.clips) EXPECT_TRUE(hidden(clip)) << fr.time;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Players, Timing,
    ::testing::Values(TimingCase{"hint_dt0_25", false, 0.25f}, TimingCase{"hint_dt0_1", false, 0.1f},
                      TimingCase{"splash_dt0_25", true, 0.25f}, TimingCase{"splash_dt0_1", true, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

// At 60 Hz sixty frame times add up to just under one second, so a reveal is still running in
// the frame its successor starts, or in the frame the round ends. It must leave the new tube,
// and the hidden ones, alone.
TEST(HintPlayer, AtSixtyHertzNoTubeShowsOutOfTurn) {
    for (bool splash : {false, true}) {
        const std::vector<bool> backward{false, true, false};
        const double f = splash ? 0.5 : 1.0;
        auto frames = splash ? play<hintforSplash>(1.0f / 60, backward, 0.5 + 5 * f)
                             : play<hint>(1.0f / 60, backward, 0.5 + 5 * f);
        for (const Frame& fr : frames) {
            const double since = fr.time - 0.5;
            const int round = since < 0 ? -1 : static_cast<int>(std::floor(since / (4 * f) + 1e-6));
            const double inRound = since - round * 4 * f;
            const int step = since < 0 ? -1 : static_cast<int>(std::floor(inRound / f + 1e-6));
            for (int k = 0; k < 3; ++k) {
                auto clip = fr.clips[static_cast<std::size_t>(k)];
                if (step < 0 || k > step || step == 3) {
                    EXPECT_TRUE(hidden(clip)) << (splash ? "splash" : "hint") << " tube " << k << " at " << fr.time;
                } else if (k < step) {
                    EXPECT_TRUE(whole(clip)) << (splash ? "splash" : "hint") << " tube " << k << " at " << fr.time;
                } else {  // the growing tube shows no more than its time allows
                    EXPECT_LE(clip.second - clip.first, (inRound - k * f) / f + 1e-4)
                        << (splash ? "splash" : "hint") << " tube " << k << " at " << fr.time;
                }
            }
        }
    }
}

TEST(HintPlayer, StepWithoutATubeIsSkippedAndTheOthersKeepTheirTimes) {
    Rig<hint> rig(0.25f, {false, false, false});
    rig.player->splines[1].tube = nullptr;
    rig.holder->setActive(true);
    rig.backend.runFor(1.5);
    EXPECT_EQ(rig.current(), 0);  // the empty step changes nothing
    rig.backend.runFor(1.0);
    EXPECT_EQ(rig.current(), 2);
    rig.backend.runFor(5.0);  // two more rounds
    int lines = 0;
    for (const std::string& l : rig.engine.log().lines()) lines += l.find("step 1 has no tube") != std::string::npos;
    EXPECT_EQ(lines, 1);

    Rig<hint> empty(0.25f, {});
    empty.holder->setActive(true);
    empty.backend.runFor(5.0);
    EXPECT_EQ(empty.player->currentSpline, nullptr);
}

// Hiding the player stops it where it is; showing it again starts from the enable steps. A quick
// hide and show inside the first half second starts one sequence, not two.
TEST(HintPlayer, ReEnablingStartsAfreshAndOnlyOnce) {
    Rig<hint> rig(0.25f, {false, false, false});
    rig.holder->setActive(true);
    rig.backend.runFor(2.0);  // step 1 half grown
    ASSERT_EQ(rig.current(), 1);
    rig.holder->setActive(false);
    auto kept = std::make_pair(rig.tubes[1]->clipFrom(), rig.tubes[1]->clipTo());
    rig.backend.runFor(1.0);
    EXPECT_EQ(std::make_pair(rig.tubes[1]->clipFrom(), rig.tubes[1]->clipTo()), kept);

    rig.holder->setActive(true);  // t = 3.0
    for (Tube* t : rig.tubes) EXPECT_TRUE(t->showsNothing());
    rig.backend.step();  // 3.25
    rig.holder->setActive(false);
    rig.holder->setActive(true);  // the start due at 3.5 is dropped; a new one is due at 3.75
    rig.player->currentSpline = nullptr;
    rig.backend.step();  // 3.5
    EXPECT_EQ(rig.current(), -1);
    rig.backend.step();  // 3.75
    EXPECT_EQ(rig.current(), 0);
    rig.backend.runFor(0.75);  // 4.5: a sequence started at 3.5 would be on step 1 now
    EXPECT_EQ(rig.current(), 0);
    rig.backend.runFor(0.25);  // 4.75
    EXPECT_EQ(rig.current(), 1);
}

// The tutorial player grows every step forward, whatever its record says, while the hand moves
// along that step's guide path at 4.5 units a second.
TEST(TutorialHint, ForwardRevealsWithTheHandOnEachGuide) {
    Engine engine;
    HeadlessBackend backend(engine, 0.25f);
    SceneObject* holder = nullptr;
    hintfortutorial* player = nullptr;
    std::vector<Tube*> tubes, guides;
    {
        Engine::BuildScope scope(engine);
        holder = &engine.create("Hand");
        player = &holder->add<hintfortutorial>();
        for (int k = 0; k < 3; ++k) {
            float y = static_cast<float>(k);
            Tube& t = engine.create("hint" + std::to_string(k), holder).add<Tube>();
            t.spline = Spline({{-1, y, 0}, {1, y, 0}}, SplineKind::Linear);
            Tube& g = engine.create("guide" + std::to_string(k), holder).add<Tube>();
            g.spline = Spline({{-3, y, 0}, {6, y, 0}}, SplineKind::Linear);  // 9 units: 2 s of hand travel
            player->splines.push_back({true, &t});
            tubes.push_back(&t);
            guides.push_back(&g);
        }
        player->splene = {guides[0], guides[1]};  // one guide path short
        SceneObject& hand = engine.create("hand", holder);
        player->hand = &hand.add<SplineFollower>();
    }
    SceneObject& hand = player->hand->object();

    backend.runFor(0.5);
    EXPECT_EQ(player->currentSpline, tubes[0]);
    EXPECT_NEAR(hand.position().x, -3, 1e-4);
    EXPECT_FLOAT_EQ(player->hand->speed, hintfortutorial::kHandSpeed);
    backend.runFor(0.5);  // 1.0
    EXPECT_NEAR(tubes[0]->clipFrom(), 0, kEps);
    EXPECT_NEAR(tubes[0]->clipTo(), 0.5, kEps);
    EXPECT_NEAR(hand.position().x, -3 + 4.5 * 0.5, 1e-3);
    backend.runFor(0.5);  // 1.5: the next guide, from its start
    EXPECT_EQ(player->currentSpline, tubes[1]);
    EXPECT_NEAR(hand.position().y, 1, 1e-4);
    EXPECT_NEAR(hand.position().x, -3, 1e-4);
    EXPECT_TRUE(tubes[0]->clipFrom() == 0 && tubes[0]->clipTo() == 1);
    backend.runFor(1.0);  // 2.5: step 2 has no guide path and is skipped
    EXPECT_EQ(player->currentSpline, tubes[1]);
    EXPECT_TRUE(tubes[2]->showsNothing());
    EXPECT_TRUE(engine.log().contains("hintfortutorial: step 2 has no guide path; skipped"));
    backend.runFor(1.0);  // 3.5: round over
    for (Tube* t : tubes) EXPECT_TRUE(t->showsNothing());
}

}  // namespace
}  // namespace qs
