/*
 * Builds each clip sample by sample from sines and seeded noise. Each builder sizes its buffer
 * with count(), adds its layers and finishes with normalise(), so the gains inside a builder
 * matter only relative to each other. The generators and filters carry state from sample to
 * sample, so the order in which samples are drawn is part of the sound.
 */
#include "backends/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qs::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Noise {
    std::uint32_t s;
    float next() {  // -1..1
        // The generator relies on unsigned arithmetic wrapping modulo 2^32. Reading the result as
        // signed and dividing by 2^31 spreads it over -1..1.
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(s)) / 2147483648.0f;
    }
};

// One-pole low-pass, the cheapest way to soften noise.
struct LowPass {
    float a, y = 0;
    // a is the share of the gap to the input closed per sample: a cutoff of 1800 at 44100 Hz gives
    // about 0.23, and a lower cutoff gives less and smooths more.
    LowPass(double cutoff, int rate) : a(static_cast<float>(1 - std::exp(-kTwoPi * cutoff / rate))) {}
    float operator()(float x) { return y += a * (x - y); }
};

// Fractions are cut off, and a negative time becomes 0 because converting a negative double to an
// unsigned type is undefined.
std::size_t count(double seconds, int rate) { return static_cast<std::size_t>(std::max(0.0, seconds * rate)); }

// Scales so that the loudest sample, of either sign, reaches peak. An empty or silent buffer is
// left alone, which avoids dividing by zero.
void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// A bell-like tone: a sine with a quieter octave, struck and decaying.
void bell(std::vector<float>& out, int rate, double start, double freq, double decay, float gain) {
    std::size_t first = count(start, rate);
    for (std::size_t i = first; i < out.size(); ++i) {
        double t = static_cast<double>(i - first) / rate;
        // The level rises over the first 2.5 ms (t * 400 reaches 1), so the strike does not click,
        // while the exponential lets it die away.
        double env = std::exp(-t / decay) * std::min(1.0, t * 400);
        out[i] += gain * static_cast<float>(env * (std::sin(kTwoPi * freq * t) + 0.35 * std::sin(kTwoPi * 2 * freq * t) +
                                                   0.12 * std::sin(kTwoPi * 3.01 * freq * t)));
    }
}

}  // namespace

AudioClip draw(int rate) {
    // Loop length N plus a tail that is cross-faded into the head, so sample N-1 flows into 0.
    const std::size_t n = count(1.5, rate), fade = count(0.25, rate);
    std::vector<float> raw(n + fade);
    Noise noise{12345};
    LowPass lp1(1800, rate), lp2(900, rate);
    // a hum with a whole number of cycles and tremolo periods in the loop
    const double seconds = static_cast<double>(n) / rate;
    // Over 1.5 s the hum makes 270 cycles; the wobble's 4.5 rounds to 5, giving about 3.33 Hz.
    // Whole cycles put raw[n + i] in the same phase as raw[i], so the cross-fade leaves the hum
    // intact.
    const double hum = std::round(180 * seconds) / seconds, wobble = std::round(3 * seconds) / seconds;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        float scratch = lp2(lp1(noise.next()));
        float grain = 0.75f + 0.25f * static_cast<float>(std::sin(kTwoPi * wobble * t));
        raw[i] = scratch * grain + 0.05f * static_cast<float>(std::sin(kTwoPi * hum * t));
    }
    AudioClip c{rate, std::vector<float>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        float v = raw[i];
        if (i < fade) {
            float w = static_cast<float>(i) / static_cast<float>(fade);
            // At i = 0 this yields raw[n], the natural successor of the loop's last sample raw[n -
            // 1]; the weight then moves to raw[i] by the end of the fade.
            v = raw[i] * w + raw[n + i] * (1 - w);
        }
        c.samples[i] = v;
    }
    normalise(c.samples, 0.35f);
    return c;
}

AudioClip complete(int rate) {
    AudioClip c{rate, std::vector<float>(count(1.6, rate), 0.0f)};
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    // The notes start 0.11 s apart and overlap; the last begins at 0.33 s, louder and with a
    // longer decay.
    for (int i = 0; i < 4; ++i) bell(c.samples, rate, i * 0.11, notes[i], i == 3 ? 0.5 : 0.22, i == 3 ? 1.0f : 0.7f);
    normalise(c.samples, 0.7f);
    return c;
}

AudioClip cheers(int rate) {
    const double length = 2.4;
    AudioClip c{rate, std::vector<float>(count(length, rate), 0.0f)};
    Noise noise{777};
    // the crowd: band-limited noise that swells and fades
    LowPass lo(2500, rate), hi(300, rate);
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Swells over 0.35 s, holds until 0.8 s, then decays to about a tenth by the end at 2.4 s.
        double env = std::min(1.0, t / 0.35) * std::exp(-std::max(0.0, t - 0.8) / 0.7);
        float x = lo(noise.next());
        // Subtracting the part below about 300 Hz leaves the band between the two cutoffs.
        float band = x - hi(x);
        c.samples[i] += 0.6f * static_cast<float>(env) * band;
    }
    // claps: short bright bursts at scattered times
    Noise when{4242};
    for (int k = 0; k < 70; ++k) {
        // Maps -1..1 to 0..1, so claps start between 0.05 and 1.85 s. Timing has its own generator
        // because the draws from noise depend on the rate; the clap pattern does not.
        double start = 0.05 + (when.next() * 0.5 + 0.5) * (length - 0.6);
        std::size_t first = count(start, rate), len = count(0.018, rate);
        float gain = 0.5f + 0.4f * (when.next() * 0.5f + 0.5f);
        for (std::size_t i = 0; i < len && first + i < c.samples.size(); ++i) {
            float env = std::exp(-static_cast<float>(i) / static_cast<float>(len) * 5);
            c.samples[first + i] += gain * env * noise.next();
        }
    }
    // a few voices: rising "whoo" glides with vibrato
    for (int v = 0; v < 3; ++v) {
        double start = 0.15 + 0.3 * v, dur = 0.9, f0 = 420 + 90 * v;
        double phase = 0;
        std::size_t first = count(start, rate);
        for (std::size_t i = 0; i < count(dur, rate) && first + i < c.samples.size(); ++i) {
            double t = static_cast<double>(i) / rate;
            double f = f0 * (1 + 0.5 * t / dur) + 12 * std::sin(kTwoPi * 6 * t);
            // Phase is accumulated because the frequency changes with every sample; the first
            // voice glides from 420 to 630 Hz, with 12 Hz of vibrato either way.
            phase += kTwoPi * f / rate;
            // Squared below, this is zero at both ends of the glide, so a voice enters and leaves
            // without a click.
            double env = std::sin(3.14159265 * t / dur);
            c.samples[first + i] += static_cast<float>(0.12 * env * env * (std::sin(phase) + 0.3 * std::sin(2 * phase)));
        }
    }
    normalise(c.samples, 0.6f);
    return c;
}

AudioClip click(int rate) {
    AudioClip c{rate, std::vector<float>(count(0.045, rate), 0.0f)};
    Noise noise{99};
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double env = std::exp(-t / 0.008);
        c.samples[i] = static_cast<float>(env * (0.8 * std::sin(kTwoPi * 1750 * t) + 0.25 * noise.next()));
    }
    normalise(c.samples, 0.6f);
    return c;
}

AudioClip fail(int rate) {
    AudioClip c{rate, std::vector<float>(count(0.45, rate), 0.0f)};
    double phase = 0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // The pitch sags from 150 to 123 Hz over the clip's 0.45 s, again through an accumulated
        // phase.
        double f = 150 - 60 * t;
        phase += kTwoPi * f / rate;
        double env = std::min(1.0, t * 200) * std::exp(-t / 0.18);
        // The first three odd harmonics of a square wave give the buzz without its harshest
        // overtones.
        double square = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        c.samples[i] = static_cast<float>(env * square);
    }
    normalise(c.samples, 0.5f);
    return c;
}

std::map<std::string, AudioClip> allClips(int rate) {
    return {{"draw", draw(rate)},
            {"complete", complete(rate)},
            {"cheers", cheers(rate)},
            {"click", click(rate)},
            {"fail", fail(rate)}};
}

}  // namespace qs::synth
