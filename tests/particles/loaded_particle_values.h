// Puts the type 0 parameters that the program runs with into a pool, in the
// order and with the single-precision arithmetic the texture loading uses.
#pragma once

#include "particles/particle_system.h"

inline void setLoadedType0Values(ParticleSystem& system) {
    system.accelerationY[0] = 0.0f;
    system.sizeBase[0] = 0.15f;
    system.growthRate[0] = system.sizeBase[0] * 0.5f;
    system.velocitySpread[0] = 0.2f;
    system.lifeTime[0] = 2.0f;
    system.driftY[0] = 0.0f;
}

inline int countLive(const ParticleSystem& system) {
    int live = 0;
    for (const Particle& p : system.particles) live += p.alive != 0 ? 1 : 0;
    return live;
}
