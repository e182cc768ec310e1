#pragma once
// Audio sources on scene objects and the global volume. Clips are named synthesised sounds.
#include <string>

#include "platform/objects.h"

namespace qs {

class AudioSource : public Behaviour {
public:
    std::string clip;
    bool mute = false;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void awake() override {
        if (playOnAwake) play();
    }
    void play() { playing_ = true; ++plays_; }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int playCount() const { return plays_; }
    // A one-shot that does not interrupt what the source plays.
    void playOneShot(const std::string& c) { lastOneShot = c; ++oneShots; }
    std::string lastOneShot;
    int oneShots = 0;

private:
    bool playing_ = false;
    int plays_ = 0;
};

// The global listener volume (0..1) that scales every source.
class AudioSystem {
public:
    float volume = 1;
};

}  // namespace qs
