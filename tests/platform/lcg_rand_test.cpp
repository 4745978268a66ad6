// The generator's exact sequence and the counter's monotonic ticks.
#include <gtest/gtest.h>

#include "platform/lcg_rand.h"
#include "platform/perf_counter.h"

namespace {

struct SeedCase {
    uint32_t seed;
    int expected[8];
};

TEST(LcgRand, FirstEightValuesAfterSeeding) {
    const SeedCase cases[] = {
        {0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285}},
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}},
    };
    for (const SeedCase& c : cases) {
        // Seeding inside the loop restarts the shared sequence, so the draws of one case cannot
        // shift the values expected of the next.
        pyrelux::srand(c.seed);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(pyrelux::rand(), c.expected[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(LcgRand, StaysWithinFifteenBits) {
    pyrelux::srand(12345);
    int highest = 0;
    // With 15-bit values, 200000 draws come to about six per possible value, enough to expect the
    // maximum itself; the fixed seed makes every run repeat the same draws.
    for (int i = 0; i < 200000; ++i) {
        int v = pyrelux::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, pyrelux::kRandMax);
        if (v > highest) highest = v;
    }
    EXPECT_EQ(highest, pyrelux::kRandMax);
}

TEST(PerfCounter, MonotonicWithPositiveRate) {
    int64_t rate = 0, a = 0, b = 0;
    ASSERT_TRUE(pyrelux::QueryPerformanceFrequency(&rate));
    EXPECT_GT(rate, 0);
    ASSERT_TRUE(pyrelux::QueryPerformanceCounter(&a));
    ASSERT_TRUE(pyrelux::QueryPerformanceCounter(&b));
    // Equality is allowed because two reads this close together can fall within the same tick.
    EXPECT_GE(b, a);
}

}  // namespace
