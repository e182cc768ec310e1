// Synthesised clips and the mixer that plays the scene's audio sources.
#include <gtest/gtest.h>

#include <cmath>

#include "backends/audio/Mixer.h"
#include "backends/audio/Synth.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace qs {
namespace {

float peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

TEST(Synth, EveryClipSoundsWithinRangeAndTheDrawingLoopHasNoSeam) {
    auto clips = synth::allClips(44100);
    for (const char* name : {"draw", "complete", "cheers", "click", "fail"}) {
        ASSERT_TRUE(clips.count(name)) << name;
        const AudioClip& c = clips[name];
        EXPECT_GT(c.samples.size(), 1000u) << name;
        EXPECT_GT(peak(c.samples), 0.2f) << name;
        EXPECT_LE(peak(c.samples), 1.0f) << name;
    }
    EXPECT_LT(clips["click"].seconds(), 0.1);
    // Wrapping from the last sample to the first is no bigger a step than the loop's usual steps.
    const auto& d = clips["draw"].samples;
    float typical = 0;
    for (std::size_t i = 1; i < d.size(); ++i) typical = std::max(typical, std::abs(d[i] - d[i - 1]));
    EXPECT_LE(std::abs(d.front() - d.back()), typical);
    // Same rate, same samples; another rate, another length.
    EXPECT_EQ(synth::click(44100).samples, clips["click"].samples);
    EXPECT_NEAR(synth::complete(48000).seconds(), clips["complete"].seconds(), 1e-3);
}

struct Mixing : ::testing::Test {
    Engine engine;
    Mixer mixer{8000};
    std::vector<float> buf = std::vector<float>(800 * 2);
    AudioSource& source(const std::string& clip) {
        AudioSource& s = engine.create("src").add<AudioSource>();
        s.clip = clip;
        return s;
    }
    // Loudest sample of the next `frames` frames.
    float play(int frames = 800) {
        buf.assign(static_cast<std::size_t>(frames) * 2, 0);
        mixer.sync(engine);
        mixer.mix(buf.data(), frames, 2);
        return peak(buf);
    }
};

TEST_F(Mixing, SilentUntilPlayedThenFollowsVolumeMuteAndTheGlobalVolume) {
    AudioSource& s = source("draw");
    s.loop = true;
    EXPECT_EQ(play(), 0.0f);
    s.play();
    float full = play();
    EXPECT_GT(full, 0.1f);
    s.volume = 0.5f;
    play();  // the gain ramps to the new volume
    EXPECT_NEAR(play(), full * 0.5f, full * 0.2f);
    engine.audio().volume = 0;
    play();
    EXPECT_EQ(play(), 0.0f);
    engine.audio().volume = 1;
    s.mute = true;
    play();
    EXPECT_EQ(play(), 0.0f);
    s.mute = false;
    s.stop();
    EXPECT_EQ(play(), 0.0f);
}

TEST_F(Mixing, LoopingKeepsGoingAndAOneOffClipEndsUntilPlayedAgain) {
    AudioSource& loop = source("click");
    loop.loop = true;
    loop.play();
    for (int i = 0; i < 5; ++i) EXPECT_GT(play(), 0.0f) << i;  // the 45 ms click repeats
    loop.stop();

    AudioSource& once = source("click");
    once.play();
    EXPECT_GT(play(), 0.0f);
    EXPECT_EQ(play(), 0.0f);  // over, though the source still says it plays
    once.play();
    EXPECT_GT(play(), 0.0f);
}

TEST_F(Mixing, OneShotsLayerOverTheSourceAndGoneSourcesFallSilent) {
    play();
    AudioSource& s = source("");  // made and played within one frame
    s.playOneShot("complete");
    EXPECT_GT(play(), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 1u);

    AudioSource& inactive = source("draw");
    inactive.loop = true;
    inactive.play();
    play();
    inactive.object().setActive(false);
    s.object().setActive(false);
    play();
    EXPECT_EQ(play(), 0.0f);
}

TEST_F(Mixing, StartingLateResumesLoopsButNotOldOneOffs) {
    // The web page starts audio at the first gesture, long after the scene began.
    AudioSource& loop = source("draw");
    loop.loop = true;
    loop.play();
    AudioSource& old = source("complete");
    old.play();
    old.playOneShot("cheers");
    play();
    EXPECT_EQ(mixer.activeVoices(), 1u);
}

TEST_F(Mixing, UnknownClipIsReportedOnceAndSilent) {
    AudioSource& s = source("trumpet");
    s.play();
    EXPECT_EQ(play(), 0.0f);
    EXPECT_EQ(play(), 0.0f);
    int lines = 0;
    for (auto& l : engine.log().lines()) lines += l.find("trumpet") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace qs
