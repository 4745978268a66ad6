// Emission from the particle pool: timing, slot choice, a full pool, clearing,
// the particle limit and the exact random draws of a new particle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "particles/particle_system.h"
#include "platform/lcg_rand.h"
#include "tests/particles/loaded_particle_values.h"

namespace {

// Live-particle counts over a run of frames that emit, then move, each frame.
std::vector<int> liveCountsOverRun(ParticleSystem& system, double frameStep, double seconds) {
    // Time is frame x frameStep rather than a running sum, so rounding errors do not pile up over
    // a long run. The count is taken after update, so a particle that update retires in a frame no
    // longer counts in that frame.
    std::vector<int> counts;
    for (int frame = 1; frame * frameStep <= seconds; ++frame) {
        const float now = static_cast<float>(frame * frameStep);
        system.emit(0, 0, 0, 0, now, 1);
        system.update(0, now, static_cast<float>(frameStep), 1);
        counts.push_back(countLive(system));
    }
    return counts;
}

int maxOf(const std::vector<int>& values) {
    // values must not be empty: max_element would then return end(), which cannot be dereferenced.
    return *std::max_element(values.begin(), values.end());
}

TEST(ParticleEmission, ConstructorStartsEmptyWithDefaultTables) {
    ParticleSystem system;
    EXPECT_EQ(system.particleLimit, kParticlePoolSize);
    EXPECT_EQ(system.smokeTexture, 0u);
    EXPECT_EQ(system.blobTexture, 0u);
    EXPECT_EQ(countLive(system), 0);
    EXPECT_EQ(system.lastEmitTime[0], 0.0f);
    // setLoadedType0Values leaves this interval alone, so the 0.1 s spacing in the tests below
    // comes from the constructor.
    EXPECT_EQ(system.emitInterval[0], 0.1f);
    EXPECT_EQ(system.accelerationY[0], 0.0f);
    EXPECT_EQ(system.velocitySpread[0], 0.004f);
    EXPECT_EQ(system.sizeBase[0], 0.1f);
    EXPECT_EQ(system.lifeTime[0], 30.0f);
    EXPECT_EQ(system.growthRate[0], 0.0f);
    EXPECT_EQ(system.driftX[0], 0.0f);
    EXPECT_EQ(system.driftY[0], 0.02f);
    EXPECT_EQ(system.driftZ[0], 0.0f);
    for (int t = 0; t < kParticleTypeCount; ++t) {
        EXPECT_EQ(system.tintR[t], 1.0f) << "type " << t;
        EXPECT_EQ(system.tintG[t], 1.0f) << "type " << t;
        EXPECT_EQ(system.tintB[t], 1.0f) << "type " << t;
    }
}

TEST(ParticleEmission, FirstParticleInFirstFrameAtOrAfterATenth) {
    ParticleSystem system;
    setLoadedType0Values(system);
    int firstFrame = -1;
    for (int frame = 0; frame < 60 && firstFrame < 0; ++frame) {
        const float now = static_cast<float>(frame / 60.0);
        if (system.emit(0, 0, 0, 0, now, 1) >= 0) firstFrame = frame;
    }
    // 6/60 s is the float nearest 0.1, equal to the interval, so it emits.
    EXPECT_EQ(firstFrame, 6);
    EXPECT_EQ(system.lastEmitTime[0], static_cast<float>(6 / 60.0));

    ParticleSystem late;
    // Just short of the interval the call is refused with -1 and the clock stays at 0, so 0.1
    // still passes afterwards. The default tables are enough here, as the interval is the same.
    EXPECT_EQ(late.emit(0, 0, 0, 0, 0.0999999f, 1), -1);
    EXPECT_EQ(late.lastEmitTime[0], 0.0f);
    EXPECT_EQ(late.emit(0, 0, 0, 0, 0.1f, 1), 0);
}

TEST(ParticleEmission, AtMostOneParticlePerCallAndNoCatchingUp) {
    ParticleSystem system;
    setLoadedType0Values(system);
    // Frames 0.35 s apart: one particle each, never the 3 or 4 the gap would allow.
    for (int frame = 1; frame <= 5; ++frame) {
        // emit returns the slot it filled, so frame 1 gives slot 0. Without update no particle
        // dies in this test, and the slots fill in order.
        EXPECT_EQ(system.emit(0, 0, 0, 0, frame * 0.35f, 1), frame - 1);
        EXPECT_EQ(countLive(system), frame);
    }
    // A long pause is not made up either, and the clock restarts from it.
    EXPECT_EQ(system.emit(0, 0, 0, 0, 100.0f, 1), 5);
    EXPECT_EQ(countLive(system), 6);
    EXPECT_EQ(system.emit(0, 0, 0, 0, 100.05f, 1), -1);
    EXPECT_EQ(system.emit(0, 0, 0, 0, 100.2f, 1), 6);
}

TEST(ParticleEmission, FullPoolRefusesAndKeepsItsClock) {
    ParticleSystem system;
    setLoadedType0Values(system);
    system.particleLimit = 3;
    EXPECT_EQ(system.emit(0, 0, 0, 0, 1.0f, 1), 0);
    EXPECT_EQ(system.emit(0, 0, 0, 0, 2.0f, 1), 1);
    EXPECT_EQ(system.emit(0, 0, 0, 0, 3.0f, 1), 2);
    pyrelux::srand(77);
    EXPECT_EQ(system.emit(0, 0, 0, 0, 4.0f, 1), -1);
    EXPECT_EQ(system.lastEmitTime[0], 3.0f);
    // The refusal drew no random numbers.
    const int next = pyrelux::rand();
    pyrelux::srand(77);
    EXPECT_EQ(pyrelux::rand(), next);
    // The first call after a slot is freed spawns at once, in the lowest free slot.
    system.particles[1].alive = 0;
    EXPECT_EQ(system.emit(0, 0, 0, 0, 3.01f, 1), -1);  // too soon after 3.0
    // The refusal at 4.0 has to leave the clock at 3.0: had it moved to 4.0, this call 0.01 s
    // later would come too soon and return -1.
    EXPECT_EQ(system.emit(0, 0, 0, 0, 4.01f, 1), 1);
}

TEST(ParticleEmission, ClearFreesEverySlotAndKeepsTheRest) {
    ParticleSystem system;
    setLoadedType0Values(system);
    for (int i = 0; i < 8; ++i) system.emit(0, 0.5f, 0, 0, 1.0f + i, 1);
    // Set by hand, because emit takes the lowest free slot and would not get this far in eight
    // calls. clear has to cover the whole pool and not stop at particleLimit.
    system.particles[600].alive = 1;  // above the limit set next
    system.particleLimit = 20;
    system.clear();
    EXPECT_EQ(countLive(system), 0);
    EXPECT_EQ(system.particleLimit, 20);
    EXPECT_EQ(system.lastEmitTime[0], 8.0f);
    // Slot 3 was filled at 1.0 + 3 = 4.0; clear frees it but leaves its data in place.
    EXPECT_EQ(system.particles[3].position[0], 0.5f);
    EXPECT_EQ(system.particles[3].birthTime, 4.0f);
    // Emission resumes a full interval after the previous one, in slot 0.
    EXPECT_EQ(system.emit(0, 0, 0, 0, 8.05f, 1), -1);
    // 8.1f is stored as about 8.1000004, so its distance from 8.0 is not below the interval.
    EXPECT_EQ(system.emit(0, 0, 0, 0, 8.1f, 1), 0);
}

TEST(ParticleEmission, SixRandomDrawsInOrder) {
    ParticleSystem system;
    setLoadedType0Values(system);
    const uint32_t seed = 20240611u;
    pyrelux::srand(seed);
    ASSERT_EQ(system.emit(0, 0.25f, -0.5f, 0.75f, 3.0f, 4.0f), 0);
    // This value marks where emission left the generator; replaying the seed and taking six values
    // must arrive at the same one.
    const int afterEmit = pyrelux::rand();

    pyrelux::srand(seed);
    double u[6];
    for (double& v : u) v = pyrelux::rand() / 32768.0;
    EXPECT_EQ(pyrelux::rand(), afterEmit) << "emission must take exactly six values";

    // The results are compared exactly, so the formulas below repeat the mix of types: 0.2f
    // widened to double is not 0.2, and each result is rounded to float once, at the end.
    const double spread = 0.2f;
    const float half = 0.1f;
    const Particle& p = system.particles[0];
    EXPECT_EQ(p.velocity[0], static_cast<float>(u[0] * spread - half));
    EXPECT_EQ(p.velocity[1], static_cast<float>(u[1] * spread - half));
    EXPECT_EQ(p.velocity[2], static_cast<float>((u[2] * spread - half) * 0.2));
    EXPECT_EQ(p.size, static_cast<float>(u[3] * 0.15f + 0.15f));
    EXPECT_EQ(p.angle, static_cast<float>(u[4] * 360.0));
    EXPECT_EQ(p.spin, static_cast<float>(u[5] * 40.0 - 20.0));

    EXPECT_EQ(p.colour[0], 1.0f);
    EXPECT_EQ(p.colour[1], 0.5f);
    EXPECT_EQ(p.colour[2], 0.25f);
    EXPECT_EQ(p.position[0], 0.25f);
    EXPECT_EQ(p.position[1], -0.5f);
    EXPECT_EQ(p.position[2], 0.75f);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.birthTime, 3.0f);
    EXPECT_EQ(p.lifeSpan, 0.5f);  // life 2 s at time scale 4
    EXPECT_EQ(p.deathTime, 3.5f);
    EXPECT_EQ(system.lastEmitTime[0], 3.0f);
}

TEST(ParticleEmission, InitialValuesStayInTheirRanges) {
    ParticleSystem system;
    setLoadedType0Values(system);
    pyrelux::srand(5);
    float lo[6] = {1e9f, 1e9f, 1e9f, 1e9f, 1e9f, 1e9f};
    float hi[6] = {-1e9f, -1e9f, -1e9f, -1e9f, -1e9f, -1e9f};
    for (int i = 1; i <= 4000; ++i) {
        // An empty pool gives slot 0 each time, and times one second apart satisfy the 0.1 s
        // interval.
        system.clear();
        ASSERT_EQ(system.emit(0, 0, 0, 0, static_cast<float>(i), 1), 0);
        const Particle& p = system.particles[0];
        const float v[6] = {p.velocity[0], p.velocity[1], p.velocity[2], p.size, p.angle, p.spin};
        for (int k = 0; k < 6; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    // A draw u stays below 1, so the upper ends are never reached: size is u x 0.15 + 0.15, from
    // 0.15 to just under 0.3. Velocity z is a fifth of the other two, hence 0.02. Of 4000 draws
    // about 40 fall in each outer hundredth of a range.
    struct Range { const char* name; float from, to; };
    const Range ranges[6] = {{"velocity x", -0.1f, 0.1f}, {"velocity y", -0.1f, 0.1f},
                             {"velocity z", -0.02f, 0.02f}, {"size", 0.15f, 0.3f},
                             {"angle", 0.0f, 360.0f},      {"spin", -20.0f, 20.0f}};
    for (int k = 0; k < 6; ++k) {
        const float width = ranges[k].to - ranges[k].from;
        EXPECT_GE(lo[k], ranges[k].from) << ranges[k].name;
        EXPECT_LT(hi[k], ranges[k].to) << ranges[k].name;
        // Thousands of draws reach close to both ends.
        EXPECT_LT(lo[k], ranges[k].from + 0.01f * width) << ranges[k].name;
        EXPECT_GT(hi[k], ranges[k].to - 0.01f * width) << ranges[k].name;
    }
}

TEST(ParticleEmission, NoMoreThanTwentyOneLiveAtAnyFrameRate) {
    const double frameSteps[] = {1 / 30.0, 1 / 60.0, 1 / 75.0, 1 / 100.0, 0.001};
    for (double step : frameSteps) {
        ParticleSystem system;
        setLoadedType0Values(system);
        // A 2 s life at one particle per 0.1 s gives 20, plus one at the edges. Where the interval
        // is not a whole number of frames there are fewer: at 75 frames a second it is met on the
        // eighth, after 8 / 75 = 0.107 s, so about 2 / 0.107 = 19 are live.
        const int most = maxOf(liveCountsOverRun(system, step, 8.0));
        EXPECT_LE(most, 21) << "frame step " << step;
        EXPECT_GE(most, 17) << "frame step " << step;
    }
}

TEST(ParticleEmission, OnlyTheTwoSmallestLimitsCapTheCloud) {
    ParticleSystem unlimited;
    setLoadedType0Values(unlimited);
    const std::vector<int> reference = liveCountsOverRun(unlimited, 1 / 60.0, 8.0);
    const int limits[] = {10, 20, 40, 80, 160, 320};
    for (int limit : limits) {
        ParticleSystem system;
        setLoadedType0Values(system);
        system.particleLimit = limit;
        const std::vector<int> counts = liveCountsOverRun(system, 1 / 60.0, 8.0);
        // The measured peak decides which check applies: a limit below it is filled exactly, a
        // higher one must leave every frame's count unchanged. The generator is not reseeded
        // between runs, so the counts must not depend on the random values.
        if (limit < maxOf(reference)) {
            EXPECT_EQ(maxOf(counts), limit);
        } else {
            EXPECT_EQ(counts, reference) << "limit " << limit;
        }
    }
}

TEST(ParticleEmission, SlotsAboveALoweredLimitAreNotSearched) {
    ParticleSystem system;
    setLoadedType0Values(system);
    // Fills slots 0 to 5, one second apart; the limit of 4 set below leaves slots 0 to 3 in the
    // search.
    for (int i = 0; i < 6; ++i) system.emit(0, 0, 0, 0, 1.0f + i, 1);
    system.particles[1].alive = 0;
    system.particles[4].alive = 0;
    system.particleLimit = 4;
    // Slot 4 is free but beyond the limit; slot 1 is the only candidate.
    EXPECT_EQ(system.emit(0, 0, 0, 0, 10.0f, 1), 1);
    EXPECT_EQ(system.emit(0, 0, 0, 0, 11.0f, 1), -1);
    system.particleLimit = 6;
    // Raising the limit is enough to bring slot 4 back into the search; slots 0 to 3 are still
    // taken.
    EXPECT_EQ(system.emit(0, 0, 0, 0, 12.0f, 1), 4);
}

}  // namespace
