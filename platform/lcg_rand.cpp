// State and step of the 15-bit generator.
#include "platform/lcg_rand.h"

namespace pyrelux {

namespace {
uint32_t g_randState = 1;
constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;
}  // namespace

void srand(uint32_t seed) { g_randState = seed; }

int rand() {
    g_randState = g_randState * kMultiplier + kIncrement;  // wraps modulo 2^32
    return static_cast<int>((g_randState >> 16) & 0x7fffu);
}

}  // namespace pyrelux
