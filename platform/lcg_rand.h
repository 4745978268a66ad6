// The 15-bit linear congruential generator behind every random number of
// the program. Its exact sequence matters (oscillators, particles and stars
// all draw from it), so it does not use the C library's rand.
#pragma once
#include <cstdint>

namespace pyrelux {

constexpr int kRandMax = 32767;

// Sets the generator state to seed. Before any seeding the state is 1.
void srand(uint32_t seed);
// Advances the state (x * 214013 + 2531011 mod 2^32) and returns bits 16..30.
int rand();

}  // namespace pyrelux
