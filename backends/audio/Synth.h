#pragma once
// The game's sounds, synthesised in code as mono PCM: "draw" (a soft scratch that loops without a
// seam), "complete" (a rising chime), "cheers" (a small crowd), "click" (a button tick) and
// "fail" (a low buzz). Deterministic: the same rate gives the same samples.
#include <map>
#include <string>
#include <vector>

namespace qs {

struct AudioClip {
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
};

namespace synth {

AudioClip draw(int sampleRate);
AudioClip complete(int sampleRate);
AudioClip cheers(int sampleRate);
AudioClip click(int sampleRate);
AudioClip fail(int sampleRate);

// Every clip by the name scene content uses.
std::map<std::string, AudioClip> allClips(int sampleRate);

}  // namespace synth
}  // namespace qs
