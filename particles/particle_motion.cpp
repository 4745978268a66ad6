// Particle motion: ageing, death and one movement step per frame. Kept apart
// from emission because it is the only place where particles die.
#include "particles/particle_system.h"

namespace {
// Positions move at a fifth of the particle's velocity per second.
constexpr double kMovementFactor = 0.2;

// base + (velocity + drift) * step, worked out in double, stored as a float.
float advance(float base, float velocity, float drift, float step) {
    return static_cast<float>(base + (static_cast<double>(velocity) + drift) * step);
}
}  // namespace

void ParticleSystem::update(int type, float now, float dt, float timeScale) {
    const float step = static_cast<float>(dt * kMovementFactor * timeScale);
    for (int i = 0; i < particleLimit; ++i) {
        Particle& p = particles[i];
        if (p.alive == 0 || p.type != type) continue;
        // A particle lives on through the frame whose time equals its death.
        if (now > p.deathTime) {
            p.alive = 0;
            continue;
        }
        p.position[0] = advance(p.position[0], p.velocity[0], driftX[type], step);
        // Uses the vertical velocity from before this frame's acceleration.
        p.position[1] = advance(p.position[1], p.velocity[1], driftY[type], step);
        p.position[2] = advance(p.position[2], p.velocity[2], driftZ[type], step);
        // Once per call, not scaled by the time step.
        p.velocity[1] = static_cast<float>(static_cast<double>(p.velocity[1]) + accelerationY[type]);
        // Spin (degrees per second) and growth use the full step; the angle is never wrapped.
        p.angle = static_cast<float>(p.angle + static_cast<double>(dt) * p.spin);
        p.size = static_cast<float>(p.size + static_cast<double>(dt) * growthRate[type]);
    }
}
