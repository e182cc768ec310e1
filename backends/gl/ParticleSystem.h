#pragma once
// The particles of the scene's ParticleEffect components, simulated on the CPU. Effects emit
// while their object is active (a stream, or one burst each time they become active); the
// particles live in world space, so a moving effect leaves a trail. Seeded, so a run with the
// same frame times repeats exactly.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/objects.h"
#include "platform/render.h"

namespace qs {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0, life = 1;
    float size = 0.1f;
    Color color;
};

class ParticleSystem {
public:
    explicit ParticleSystem(std::uint64_t seed = 1) : rng_(seed ? seed : 1) {}

    // Advances every effect of the engine's scene by dt seconds.
    void update(Engine& engine, float dt);
    // The same for a list of the effects on active objects (as a draw list gathers them).
    void update(const std::vector<const ParticleEffect*>& active, float dt);
    // Every live particle, oldest first within each effect.
    std::vector<const Particle*> particles() const;
    std::size_t count() const;
    void clear() { effects_.clear(); }

    static constexpr std::size_t kMaxPerEffect = 400;
    static constexpr int kMaxBurst = 200;

private:
    struct EffectState {
        const ParticleEffect* effect = nullptr;
        std::shared_ptr<Lifetime> life;
        bool activeLastFrame = false;
        bool seenThisFrame = false;
        double carry = 0;  // fractional particles owed to the stream
        std::vector<Particle> particles;
    };
    void emit(EffectState& s, const ParticleEffect& e, int count);
    float uniform();  // [0, 1)

    std::vector<EffectState> effects_;
    std::uint64_t rng_;
};

}  // namespace qs
