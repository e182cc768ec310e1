/*
 * Keeps and moves the particles of each effect, one update per frame. An update first matches the
 * given effects to their stored states and emits new particles, then ages and moves all of them,
 * and last drops the dead ones and the states no longer needed. Emission draws from one shared
 * random state, so the order of the effects and of the draws decides the result.
 */
#include "backends/gl/ParticleSystem.h"
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kBurstGravity = -4.0f;  // world units per second squared
}  // namespace

// An xorshift step. A state of zero would stay zero, which is why the constructor swaps a zero
// seed for 1. The top 24 bits fit a float exactly, so the result stays below 1.
float ParticleSystem::uniform() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::emit(EffectState& s, const ParticleEffect& e, int count) {
    Vec3 origin = e.object().position();
    for (int i = 0; i < count; ++i) {
        // At the cap the oldest particle makes room; appending at the back keeps the list in order
        // of age.
        if (s.particles.size() >= kMaxPerEffect) s.particles.erase(s.particles.begin());
        Particle p;
        float ang = uniform() * kTwoPi;
        float speed = e.burst ? 2.0f + 3.0f * uniform() : 0.2f + 0.6f * uniform();
        p.position = origin;
        p.velocity = {std::cos(ang) * speed, std::sin(ang) * speed + (e.burst ? 2.0f : 0.0f), 0};
        p.life = e.burst ? 1.0f + 0.8f * uniform() : 0.45f + 0.5f * uniform();
        p.size = e.size * (0.6f + 0.8f * uniform());
        float shade = 0.8f + 0.4f * uniform();
        p.color = {std::min(1.0f, e.color.r * shade), std::min(1.0f, e.color.g * shade), std::min(1.0f, e.color.b * shade),
                   e.color.a};
        s.particles.push_back(p);
    }
}

void ParticleSystem::update(Engine& engine, float dt) {
    std::vector<const ParticleEffect*> active;
    for (ParticleEffect* e : engine.findBehaviours<ParticleEffect>()) active.push_back(e);
    update(active, dt);
}

void ParticleSystem::update(const std::vector<const ParticleEffect*>& onActiveObjects, float dt) {
    dt = std::clamp(dt, 0.0f, 0.25f);
    for (auto& s : effects_) s.seenThisFrame = false;

    // Active effects: those whose object is active in the hierarchy.
    for (const ParticleEffect* e : onActiveObjects) {
        // The lifetime is compared as well as the address, since a new effect may be allocated
        // where a destroyed one was and must not inherit its state.
        auto it = std::find_if(effects_.begin(), effects_.end(),
                               [e](const EffectState& s) { return s.effect == e && s.life == e->lifetime(); });
        if (it == effects_.end()) {
            effects_.push_back({e, e->lifetime(), false, false, 0, {}});
            it = effects_.end() - 1;
        }
        EffectState& s = *it;
        s.seenThisFrame = true;
        bool active = e->enabled();
        if (active) {
            if (e->burst) {
                if (!s.activeLastFrame) emit(s, *e, std::clamp(static_cast<int>(std::lround(e->rate)), 1, kMaxBurst));
            } else {
                // The fraction is carried over: at rate 30 and dt 0.016 each frame adds 0.48, so
                // the third frame reaches 1.44, emits one particle and keeps 0.44.
                s.carry += static_cast<double>(std::max(0.0f, e->rate)) * dt;
                int n = static_cast<int>(s.carry);
                s.carry -= n;
                emit(s, *e, std::min(n, kMaxBurst));
            }
        } else {
            s.carry = 0;
        }
        s.activeLastFrame = active;
    }

    for (auto& s : effects_) {
        if (!s.seenThisFrame) {
            s.activeLastFrame = false;
            s.carry = 0;
        }
        for (auto& p : s.particles) {
            p.age += dt;
            // The lifetime is tested before the effect is read, because the pointer may dangle
            // once the effect is destroyed.
            if (s.effect && s.life->alive && s.effect->burst) p.velocity.y += kBurstGravity * dt;
            p.position += p.velocity * dt;
        }
        s.particles.erase(std::remove_if(s.particles.begin(), s.particles.end(),
                                         [](const Particle& p) { return p.age >= p.life; }),
                          s.particles.end());
    }
    // Particles go with their effect when it is destroyed (a scene load, for instance).
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                  [](const EffectState& s) { return !s.life->alive || (!s.seenThisFrame && s.particles.empty()); }),
                   effects_.end());
}

// The pointers stay valid only until the next update() or clear().
std::vector<const Particle*> ParticleSystem::particles() const {
    std::vector<const Particle*> out;
    for (auto& s : effects_)
        for (auto& p : s.particles) out.push_back(&p);
    return out;
}

std::size_t ParticleSystem::count() const {
    std::size_t n = 0;
    for (auto& s : effects_) n += s.particles.size();
    return n;
}

}  // namespace qs
