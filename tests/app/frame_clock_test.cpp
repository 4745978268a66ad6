// elapsedMilliseconds: 64-bit millisecond arithmetic over the counter, and
// a counter without a tick rate.
#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "platform/perf_counter.h"

namespace {

class FrameClock : public ::testing::Test {
protected:
    void SetUp() override {
        savedFrequency = g_counterFrequency;
        savedStart = g_startCounter;
        pyrelux::QueryPerformanceFrequency(&rate);
    }
    void TearDown() override {
        g_counterFrequency = savedFrequency;
        g_startCounter = savedStart;
    }
    int64_t now() {
        int64_t t = 0;
        pyrelux::QueryPerformanceCounter(&t);
        return t;
    }
    int64_t savedFrequency = 0, savedStart = 0, rate = 0;
};

TEST_F(FrameClock, CountsWholeMillisecondsSinceTheStartReading) {
    g_counterFrequency = rate;
    g_startCounter = now() - rate * 5 / 2;  // 2.5 s ago
    const int64_t ms = elapsedMilliseconds();
    EXPECT_GE(ms, 2500);
    EXPECT_LT(ms, 2500 + 60000);
}

TEST_F(FrameClock, KeepsSixtyFourBitsPastFortyNineDays) {
    // Sixty days of ticks: the product with 1000 and the result both need
    // more than 32 bits; the caller, not the clock, keeps the low 32.
    g_counterFrequency = rate;
    const int64_t sixtyDaysMs = 60LL * 24 * 3600 * 1000;
    g_startCounter = now() - sixtyDaysMs / 1000 * rate;
    const int64_t ms = elapsedMilliseconds();
    EXPECT_GE(ms, sixtyDaysMs);
    EXPECT_LT(ms, sixtyDaysMs + 60000);
    EXPECT_GT(ms, int64_t{1} << 32);
}

TEST_F(FrameClock, DividesByTheTickRateAndCountsBackBeforeTheStart) {
    // A rate three times the real one counts a third of the milliseconds.
    g_counterFrequency = rate * 3;
    g_startCounter = now() - rate * 10;  // 10 s of real ticks
    const int64_t ms = elapsedMilliseconds();
    EXPECT_GE(ms, 3333);
    EXPECT_LT(ms, 3333 + 20000);
    // Before the start reading the count is negative, not wrapped.
    g_counterFrequency = rate;
    g_startCounter = now() + rate * 2;
    const int64_t early = elapsedMilliseconds();
    EXPECT_LE(early, -1000);
    EXPECT_GT(early, -2001);
}

TEST_F(FrameClock, NoTickRateReadsZeroWithoutDividing) {
    const int64_t rates[] = {0, -5};
    for (int64_t r : rates) {
        g_counterFrequency = r;
        g_startCounter = now() - 1000000;
        EXPECT_EQ(elapsedMilliseconds(), 0) << "rate " << r;
    }
}

}  // namespace
