// The particle pool: construction, clearing and emission. The pool is a fixed
// array inside the one global object, so emitting never allocates.
#include "particles/particle_system.h"

#include "osc/random.h"
#include "platform/construction_order.h"

ParticleSystem g_particles PYRELUX_CONSTRUCT_ORDER(kOrderParticles);

namespace {
// Defaults of every type's tables until the textures are loaded.
constexpr float kDefaultEmitInterval = 0.1f;     // seconds between emissions
constexpr float kDefaultVelocitySpread = 0.004f;
constexpr float kDefaultSizeBase = 0.1f;          // world units
constexpr float kDefaultLifeTime = 30.0f;         // seconds
constexpr float kDefaultDriftY = 0.02f;           // world units per second of motion

// The depth component of the initial velocity is flattened to a fifth.
constexpr double kDepthVelocityFactor = 0.2;
constexpr double kFullTurn = 360.0;               // degrees
constexpr double kSpinRange = 40.0;               // degrees per second, centred on 0
constexpr double kHalfSpinRange = 20.0;
// Every particle starts orange.
constexpr float kBirthColour[3] = {1.0f, 0.5f, 0.25f};
}  // namespace

// The arrays start at zero here so that any instance, not only the static
// global, begins with the documented zeros; the steps below then run in order.
ParticleSystem::ParticleSystem()
    : particles(), particleLimit(0), smokeTexture(0), blobTexture(0), lastEmitTime(),
      emitInterval(), accelerationY(), velocitySpread(), sizeBase(), lifeTime(),
      growthRate(), driftX(), driftY(), driftZ(), tintR(), tintG(), tintB() {
    clear();
    for (int t = 0; t < kParticleTypeCount; ++t) {
        tintR[t] = 1.0f;
        tintG[t] = 1.0f;
        tintB[t] = 1.0f;
    }
    particleLimit = kParticlePoolSize;
    for (int t = 0; t < kParticleTypeCount; ++t) {
        emitInterval[t] = kDefaultEmitInterval;
        accelerationY[t] = 0.0f;
        velocitySpread[t] = kDefaultVelocitySpread;
        sizeBase[t] = kDefaultSizeBase;
        lifeTime[t] = kDefaultLifeTime;
        driftX[t] = 0.0f;
        driftY[t] = kDefaultDriftY;
        driftZ[t] = 0.0f;
    }
}

void ParticleSystem::clear() {
    for (int i = 0; i < kParticlePoolSize; ++i) particles[i].alive = 0;
}

int ParticleSystem::emit(int type, float x, float y, float z, float now, float timeScale) {
    // Equal times emit: the interval has passed exactly.
    if (static_cast<double>(lastEmitTime[type]) + emitInterval[type] > now) return -1;
    const float half = static_cast<float>(velocitySpread[type] * 0.5);

    int slot = 0;
    while (slot < particleLimit && particles[slot].alive != 0) ++slot;
    // A full pool changes nothing, so the next call tries again.
    if (slot >= particleLimit) return -1;
    Particle& p = particles[slot];

    // Six draws, in this order, so that a seeded run repeats exactly.
    p.velocity[0] = static_cast<float>(randomUnit(velocitySpread[type]) - half);
    p.velocity[1] = static_cast<float>(randomUnit(velocitySpread[type]) - half);
    p.velocity[2] =
        static_cast<float>((randomUnit(velocitySpread[type]) - half) * kDepthVelocityFactor);
    p.size = static_cast<float>(randomUnit(sizeBase[type]) + sizeBase[type]);
    p.angle = static_cast<float>(randomUnit(kFullTurn));
    p.spin = static_cast<float>(randomUnit(kSpinRange) - kHalfSpinRange);

    for (int c = 0; c < 3; ++c) p.colour[c] = kBirthColour[c];
    lastEmitTime[type] = now;
    p.alive = 1;
    p.type = type;
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    p.birthTime = now;
    p.lifeSpan = static_cast<float>(static_cast<double>(lifeTime[type]) / timeScale);
    p.deathTime = static_cast<float>(static_cast<double>(now) + p.lifeSpan);
    return slot;
}
