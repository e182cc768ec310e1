// The CPU particles of ParticleEffect components: streams, bursts, ageing, and clean-up.
#include <gtest/gtest.h>

#include "backends/gl/ParticleSystem.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace qs {
namespace {

// Drives the particle system directly through update, without a backend, so the time step is
// exactly what run passes. The seed 7 is used again by the repeat test below.
struct Particles : ::testing::Test {
    Engine engine;
    ParticleSystem ps{7};
    ParticleEffect& effect(const std::string& name, bool burst, float rate) {
        ParticleEffect& e = engine.create(name).add<ParticleEffect>();
        e.burst = burst;
        e.rate = rate;
        return e;
    }
    void run(int frames, float dt = 0.01f) {
        for (int i = 0; i < frames; ++i) ps.update(engine, dt);
    }
};

TEST_F(Particles, StreamEmitsItsRateAndStopsWhenItsObjectIsInactive) {
    ParticleEffect& e = effect("trail", false, 30);
    // 11 steps of 0.3 particles add up to 3.3, so 3 are out. Rounding each step down on its own
    // would emit none.
    run(11);  // 0.11 s at 30 per second, fractions carried from frame to frame
    EXPECT_EQ(ps.count(), 3u);
    e.object().setActive(false);
    run(200);  // no new ones; the old ones age out
    EXPECT_EQ(ps.count(), 0u);
}

TEST_F(Particles, BurstFiresOnceEachTimeItsObjectBecomesActive) {
    ParticleEffect& e = effect("confetti", true, 50);
    // For a burst the rate is a count: all 50 appear in one 0.01 s step, where a stream would have
    // earned half a particle.
    run(1);
    EXPECT_EQ(ps.count(), 50u);
    run(5);
    EXPECT_EQ(ps.count(), 50u);  // no stream
    run(300);
    EXPECT_EQ(ps.count(), 0u);
    e.object().setActive(false);
    // This update falls between the two switches, so the system gets to run while the object is
    // off. Switching off and on within one frame is not covered.
    run(1);
    e.object().setActive(true);
    run(1);
    EXPECT_EQ(ps.count(), 50u);
}

TEST_F(Particles, TrailStaysWhereItWasEmittedAndFollowsNothingAfterwards) {
    ParticleEffect& e = effect("trail", false, 100);
    run(5);
    std::size_t before = ps.count();
    ASSERT_GT(before, 0u);
    e.object().setPosition({50, 0, 0});
    run(1);
    int near = 0, far = 0;
    // The emitter jumped from x = 0 to x = 50, so 25 splits old particles from new ones. At 100
    // per second the single step emits about one particle at the new place.
    for (const Particle* p : ps.particles()) (p->position.x > 25 ? far : near)++;
    EXPECT_GE(near, static_cast<int>(before) - 1);
    EXPECT_GE(far, 1);
}

TEST_F(Particles, DestroyedEffectTakesItsParticlesAndSameSeedRepeats) {
    ParticleEffect& e = effect("trail", false, 200);
    run(10);
    ASSERT_GT(ps.count(), 0u);
    std::vector<Vec3> first;
    for (const Particle* p : ps.particles()) first.push_back(p->position);
    engine.destroy(e.object());
    run(1);
    EXPECT_EQ(ps.count(), 0u);

    Engine other;
    ParticleEffect& again = other.create("trail").add<ParticleEffect>();
    again.rate = 200;
    ParticleSystem same{7};
    // The positions are compared exactly, so this loop has to repeat the first run's 10 steps of
    // 0.01 s, with the same rate and seed.
    for (int i = 0; i < 10; ++i) same.update(other, 0.01f);
    std::vector<Vec3> second;
    for (const Particle* p : same.particles()) second.push_back(p->position);
    EXPECT_EQ(first, second);
}

TEST_F(Particles, OneEffectNeverHoldsMoreThanItsCap) {
    effect("flood", false, 100000);
    // Each step asks for 5000 particles, 150000 over the whole run.
    run(30, 0.05f);
    EXPECT_LE(ps.count(), ParticleSystem::kMaxPerEffect);
}

}  // namespace
}  // namespace qs
