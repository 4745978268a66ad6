// The four long-lived global objects must be built in a fixed order (text
// overlay, settings, starfield, particles) although they live in different
// translation units; the linker orders constructors by these priorities.
#pragma once

#define PYRELUX_CONSTRUCT_ORDER(n) __attribute__((init_priority(n)))

constexpr int kOrderTextOverlay = 1001;
constexpr int kOrderSettings = 1002;
constexpr int kOrderStarfield = 1003;
constexpr int kOrderParticles = 1004;
