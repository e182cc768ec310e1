#pragma once
// Plays the scene's AudioSource components: each source is one voice that follows its clip,
// mute, volume, loop and play calls, times the global AudioSystem::volume; one-shots are extra
// voices. sync() runs on the main thread after each frame; mix() may run on an audio thread.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "backends/audio/Synth.h"
#include "platform/objects.h"

namespace qs {

class AudioSource;

class Mixer {
public:
    explicit Mixer(int sampleRate = 44100);

    // Reads every audio source of the scene and updates the voices.
    void sync(Engine& engine);
    // Adds `frames` frames of `channels` interleaved samples (the same signal on every channel)
    // to silence: the buffer is overwritten.
    void mix(float* out, int frames, int channels);

    int sampleRate() const { return rate_; }
    // Voices that are sounding (for tests and the debug overlay).
    std::size_t activeVoices() const;
    const AudioClip* clip(const std::string& name) const;

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        std::size_t pos = 0;
        bool loop = false;
        bool playing = false;
        float gain = 0;    // where the gain is now (ramped to avoid clicks)
        float target = 0;  // where the scene wants it
        const AudioSource* owner = nullptr;  // of a one-shot
    };
    struct SourceState {
        const AudioSource* source;
        std::shared_ptr<Lifetime> life;
        int plays = 0;
        int oneShots = 0;
        bool seen = false;
        Voice voice;
    };
    void say(Engine& engine, const std::string& clipName);

    const int rate_;
    std::map<std::string, AudioClip> clips_;
    std::set<std::string> unknown_;
    mutable std::mutex mutex_;
    std::vector<SourceState> sources_;
    std::vector<Voice> oneShots_;
    bool firstSync_ = true;
    // The scene's active sources, looked up again only when the scene changed shape.
    std::vector<AudioSource*> listed_;
    std::uint64_t listedScene_ = 0;
};

}  // namespace qs
