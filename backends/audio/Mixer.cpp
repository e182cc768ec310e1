/*
 * Turns the scene's audio components into samples in two steps that share voice state under one
 * mutex. sync() compares each listed source with the counters it saw last time and turns the
 * differences into restarts, stops, target gains and one-shot voices. mix() advances those voices
 * and sums them into the output. Voices point into clips_, which is filled at construction and not
 * changed afterwards, so the pointers stay valid from one call to the next.
 */
#include "backends/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/engine.h"

namespace qs {

namespace {
// A one-shot that arrives while this many are held is dropped, and its count is still consumed, so
// it does not play later.
constexpr std::size_t kMaxOneShots = 16;
}

// rate_ is declared before clips_, so the clips are synthesised at the corrected rate.
Mixer::Mixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 44100), clips_(synth::allClips(rate_)) {}

const AudioClip* Mixer::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

// insert() reports true only for a new name, so a missing clip is logged once although sync()
// meets it every frame.
void Mixer::say(Engine& engine, const std::string& clipName) {
    if (unknown_.insert(clipName).second) engine.log("audio: no clip named '" + clipName + "'");
}

void Mixer::sync(Engine& engine) {
    const float global = std::clamp(engine.audio().volume, 0.0f, 1.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    // Marks every state unseen; those the loop below does not reach are swept out after it.
    for (auto& s : sources_) s.seen = false;
    // Sources on inactive objects are not listed, and fall silent like a disabled source.
    if (engine.sceneVersion() != listedScene_) {
        listedScene_ = engine.sceneVersion();
        listed_ = engine.findBehaviours<AudioSource>();
    }
    for (AudioSource* src : listed_) {
        // The lifetime is compared as well because a new source can be allocated at a destroyed
        // one's address and would otherwise inherit its voice and counters.
        auto it = std::find_if(sources_.begin(), sources_.end(), [src](const SourceState& s) {
            return s.source == src && s.life == src->lifetime();
        });
        bool fresh = it == sources_.end();
        if (fresh) {
            // A source made since the last sync may have played already this frame. At the very
            // first sync (the web starts audio at the first gesture) only loops still running are
            // picked up; an old one-off would be stale by now.
            int shots = firstSync_ ? src->oneShots : 0;
            // A source first met in a later sync with two one-shots is stored with 0, so they
            // count as new below; in the first sync it is stored with 2 and nothing plays.
            sources_.push_back({src, src->lifetime(), src->playCount(), shots, false, {}});
            it = sources_.end() - 1;
        }
        SourceState& s = *it;
        s.seen = true;
        Voice& v = s.voice;
        const AudioClip* c = src->clip.empty() ? nullptr : clip(src->clip);
        if (!src->clip.empty() && !c) say(engine, src->clip);
        // A fresh source has just had its current play count stored, so only the second half can
        // start it.
        bool restart = src->playCount() != s.plays || (fresh && src->isPlaying() && (!firstSync_ || src->loop));
        s.plays = src->playCount();
        if (!src->isPlaying() || !src->enabled() || !c) {
            v.playing = false;
        } else if (restart || (v.playing && v.clip != c)) {
            // A clip swapped while playing starts over at gain zero and ramps in. A voice that has
            // run out stays silent until the play count changes.
            v.clip = c;
            v.pos = 0;
            v.playing = true;
            v.gain = 0;
        }
        v.loop = src->loop;
        // Mute only lowers the target; the voice keeps advancing, so unmuting resumes further
        // along the clip.
        v.target = src->mute ? 0.0f : std::clamp(src->volume, 0.0f, 1.0f) * global;
        if (restart) v.gain = v.target;  // a fresh start needs no ramp

        int newShots = src->oneShots - s.oneShots;
        s.oneShots = src->oneShots;
        if (newShots > 0 && src->enabled() && !src->mute) {
            if (const AudioClip* oc = clip(src->lastOneShot)) {
                if (oneShots_.size() < kMaxOneShots) {
                    float g = std::clamp(src->volume, 0.0f, 1.0f) * global;
                    // Gain and target are equal and not updated later, so a one-shot starts
                    // without a ramp and keeps its first volume.
                    oneShots_.push_back({oc, 0, false, true, g, g, src});
                }
            } else if (!src->lastOneShot.empty()) {
                say(engine, src->lastOneShot);
            }
        }
    }
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [](const SourceState& s) { return !s.seen || !s.life->alive; }),
                   sources_.end());
    // One-shots belong to their source: they stop with it.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [this](const Voice& v) {
                                       return std::none_of(sources_.begin(), sources_.end(), [&](const SourceState& s) {
                                           return s.source == v.owner;
                                       });
                                   }),
                    oneShots_.end());
    firstSync_ = false;
}

void Mixer::mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    // ~10 ms from silent to full, so mute and unmute do not click
    const float step = 1.0f / (0.01f * static_cast<float>(rate_));
    std::lock_guard<std::mutex> lock(mutex_);
    auto render = [&](Voice& v) {
        // The empty check also protects the loop: a looping voice would wrap to 0 and read a
        // sample that does not exist.
        if (!v.playing || !v.clip || v.clip->samples.empty()) return;
        const std::vector<float>& s = v.clip->samples;
        for (int f = 0; f < frames; ++f) {
            if (v.pos >= s.size()) {
                if (!v.loop) {
                    v.playing = false;
                    return;
                }
                v.pos = 0;
            }
            // At 44100 Hz the step is 1/441, so a change of 0.5 takes about 221 frames; min and
            // max stop the gain from overshooting.
            if (v.gain < v.target) v.gain = std::min(v.target, v.gain + step);
            else if (v.gain > v.target) v.gain = std::max(v.target, v.gain - step);
            float x = s[v.pos++] * v.gain;
            for (int ch = 0; ch < channels; ++ch) out[static_cast<std::size_t>(f) * channels + ch] += x;
        }
    };
    for (auto& src : sources_) render(src.voice);
    for (auto& v : oneShots_) render(v);
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return !v.playing; }),
                    oneShots_.end());
    // gentle limiter: loud sums bend instead of clipping
    for (int i = 0; i < frames * channels; ++i) {
        // A sum of 0.5 passes unchanged, while 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.95; the
        // result stays within -1..1.
        float x = out[i];
        out[i] = std::abs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
    }
}

// Muted sources still run but have a zero target and are left out; one-shots count whatever their
// gain.
std::size_t Mixer::activeVoices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    for (auto& s : sources_)
        if (s.voice.playing && s.voice.target > 0) ++n;
    for (auto& v : oneShots_)
        if (v.playing) ++n;
    return n;
}

}  // namespace qs
