// The particle pool: construction, clearing and emission.
#include "particles/particle_system.h"

#include "platform/construction_order.h"

ParticleSystem g_particles PYRELUX_CONSTRUCT_ORDER(kOrderParticles);
