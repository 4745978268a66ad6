// Particle motion: when particles die, how far one step moves, turns and
// grows them, and which slots a step must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "particles/particle_system.h"
#include "platform/lcg_rand.h"
#include "tests/particles/loaded_particle_values.h"

namespace {

Particle liveParticle(int type, float birthTime, float lifeSpan) {
    Particle p;
    std::memset(&p, 0, sizeof p);
    p.velocity[0] = 0.05f;
    p.velocity[1] = -0.03f;
    p.velocity[2] = 0.01f;
    p.angle = 45.0f;
    p.spin = 12.0f;
    p.size = 0.2f;
    p.lifeSpan = lifeSpan;
    p.birthTime = birthTime;
    p.deathTime = birthTime + lifeSpan;
    p.type = type;
    p.alive = 1;
    return p;
}

bool sameBytes(const Particle& a, const Particle& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ParticleMotion, DiesOnlyOnceTimeIsPastItsDeath) {
    ParticleSystem system;
    setLoadedType0Values(system);
    system.particles[0] = liveParticle(0, 1.0f, 2.0f);
    const float death = system.particles[0].deathTime;

    system.update(0, death, 1 / 60.0f, 1);
    ASSERT_EQ(system.particles[0].alive, 1) << "alive in the frame whose time equals its death";
    EXPECT_NE(system.particles[0].position[0], 0.0f) << "and still moved in that frame";

    const Particle before = system.particles[0];
    system.update(0, std::nextafter(death, 10.0f), 1 / 60.0f, 1);
    EXPECT_EQ(system.particles[0].alive, 0);
    Particle expected = before;
    expected.alive = 0;
    EXPECT_TRUE(sameBytes(system.particles[0], expected)) << "a dying particle is not moved";
}

TEST(ParticleMotion, ZeroStepLeavesPositionAngleAndSize) {
    ParticleSystem system;
    setLoadedType0Values(system);
    system.driftX[0] = 0.3f;
    system.driftY[0] = 0.3f;
    system.accelerationY[0] = 0.5f;
    system.growthRate[0] = 0.075f;
    system.particles[0] = liveParticle(0, 1.0f, 2.0f);
    system.particles[0].position[0] = 0.125f;
    const Particle before = system.particles[0];

    system.update(0, 1.5f, 0.0f, 1);
    const Particle& p = system.particles[0];
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p.position[c], before.position[c]) << "axis " << c;
    EXPECT_EQ(p.angle, before.angle);
    EXPECT_EQ(p.size, before.size);
    // The acceleration is per call, not per second, so it still applies.
    EXPECT_EQ(p.velocity[1], before.velocity[1] + 0.5f);
}

TEST(ParticleMotion, OneStepMovesTurnsAndGrows) {
    ParticleSystem system;
    system.driftX[0] = 0.5f;
    system.driftY[0] = 0.25f;
    system.driftZ[0] = 0.5f;
    system.accelerationY[0] = 1.0f;
    system.growthRate[0] = 0.5f;
    Particle& p = system.particles[0];
    p = liveParticle(0, 0.0f, 100.0f);
    p.position[0] = 1.0f;
    p.velocity[0] = 0.5f;
    p.velocity[1] = 0.25f;
    p.velocity[2] = -1.0f;
    p.angle = 350.0f;
    p.spin = 8.0f;
    p.size = 0.5f;

    // 1.25 s at time scale 2: the movement step is 1.25 x 0.2 x 2 = 0.5.
    system.update(0, 1.0f, 1.25f, 2.0f);
    EXPECT_EQ(p.position[0], 1.5f);    // 1 + (0.5 + 0.5) x 0.5
    EXPECT_EQ(p.position[1], 0.25f);   // (0.25 + 0.25) x 0.5, before the acceleration
    EXPECT_EQ(p.position[2], -0.25f);  // (-1 + 0.5) x 0.5
    EXPECT_EQ(p.velocity[1], 1.25f);
    EXPECT_EQ(p.velocity[0], 0.5f);
    EXPECT_EQ(p.velocity[2], -1.0f);
    EXPECT_EQ(p.angle, 360.0f);        // full step, no time scale, no wrapping
    EXPECT_EQ(p.size, 1.125f);         // 0.5 + 1.25 x 0.5

    system.update(0, 2.0f, 1.25f, 2.0f);
    EXPECT_EQ(p.position[1], 1.0f);    // 0.25 + (1.25 + 0.25) x 0.5
    EXPECT_EQ(p.velocity[1], 2.25f);
    EXPECT_EQ(p.angle, 370.0f);
}

TEST(ParticleMotion, LeavesOtherTypesFreeSlotsAndSlotsAboveTheLimit) {
    ParticleSystem system;
    setLoadedType0Values(system);
    system.particles[0] = liveParticle(0, 0.0f, 1.0f);    // dies
    system.particles[1] = liveParticle(2, 0.0f, 1.0f);    // other type
    system.particles[2] = liveParticle(0, 0.0f, 1.0f);    // free slot with stale data
    system.particles[2].alive = 0;
    system.particles[3] = liveParticle(0, 0.0f, 1.0f);    // past death, above the limit
    system.particles[4] = liveParticle(0, 0.0f, 100.0f);  // alive, above the limit
    system.particleLimit = 3;
    Particle before[5];
    std::memcpy(before, system.particles, sizeof before);

    system.update(0, 5.0f, 0.1f, 1);
    EXPECT_EQ(system.particles[0].alive, 0);
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(sameBytes(system.particles[i], before[i])) << "slot " << i;

    // Raising the limit brings them back: the expired one is freed unmoved,
    // the other carries on where it stopped.
    system.particleLimit = 5;
    system.update(0, 5.0f, 0.1f, 1);
    EXPECT_EQ(system.particles[3].alive, 0);
    EXPECT_EQ(system.particles[3].position[0], before[3].position[0]);
    EXPECT_EQ(system.particles[4].alive, 1);
    EXPECT_NE(system.particles[4].position[0], before[4].position[0]);
    EXPECT_TRUE(sameBytes(system.particles[1], before[1]));
    EXPECT_TRUE(sameBytes(system.particles[2], before[2]));
}

TEST(ParticleMotion, ALifeAtSixtyFramesASecond) {
    for (uint32_t seed : {1u, 99u, 31337u, 4000000000u}) {
        ParticleSystem system;
        setLoadedType0Values(system);
        pyrelux::srand(seed);
        const float birth = 1.0f;
        ASSERT_EQ(system.emit(0, 0, 0, 0, birth, 1), 0);
        const Particle& p = system.particles[0];
        const float bornSize = p.size;
        float lastSize = p.size;
        double farthest = 0;
        int frame = 60;
        for (; frame < 60 * 5 && p.alive != 0; ++frame) {
            lastSize = p.size;
            system.update(0, static_cast<float>(frame / 60.0), 1 / 60.0f, 1);
            farthest = std::max(farthest, std::sqrt(static_cast<double>(p.position[0]) * p.position[0] +
                                                    p.position[1] * p.position[1] +
                                                    p.position[2] * p.position[2]));
        }
        // Died in the first frame after birth + 2 s: the frame at 3 s still lives.
        EXPECT_EQ(frame - 1, 181) << "seed " << seed;
        // 121 live frames (1 s to 3 s inclusive) of 1/60 s at 0.075 per second.
        EXPECT_NEAR(lastSize - bornSize, 121 / 60.0 * 0.075, 1e-5) << "seed " << seed;
        EXPECT_LE(farthest, 0.06) << "seed " << seed;
        EXPECT_GT(farthest, 0.0) << "seed " << seed;
    }
}

}  // namespace
