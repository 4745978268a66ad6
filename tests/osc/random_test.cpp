// randomUnit's range and cosineBlend's easing curve, including t outside 0..1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "osc/random.h"
#include "platform/lcg_rand.h"

namespace {

// With 200000 draws over 32768 possible values each value comes up about six times, so both ends
// are reached and can be checked exactly: for scale 360 the top step is 360 x 32767 / 32768 =
// 359.989.
TEST(RandomUnit, StaysBelowItsScaleAndReachesTheTopStep) {
    const double scales[] = {1.0, 360.0, 0.02};
    for (double scale : scales) {
        pyrelux::srand(12345);
        // Each extreme starts at the opposite end, so only real draws can bring lowest to 0 and
        // highest to the top step.
        double highest = 0.0, lowest = scale;
        for (int i = 0; i < 200000; ++i) {
            double v = randomUnit(scale);
            ASSERT_LT(v, scale) << "scale " << scale;
            ASSERT_GE(v, 0.0) << "scale " << scale;
            highest = std::max(highest, v);
            lowest = std::min(lowest, v);
        }
        EXPECT_DOUBLE_EQ(highest, 32767.0 / 32768.0 * scale) << "scale " << scale;
        EXPECT_EQ(lowest, 0.0) << "scale " << scale;
    }
}

TEST(RandomUnit, IsTheGeneratorValueOver32768) {
    // After srand(0) the generator gives 38, then 7719.
    pyrelux::srand(0);
    EXPECT_DOUBLE_EQ(randomUnit(1.0), 38.0 / 32768.0);
    EXPECT_DOUBLE_EQ(randomUnit(360.0), 7719.0 / 32768.0 * 360.0);
}

struct BlendCase {
    float a, b, t;
    double expected;
};

TEST(CosineBlend, FollowsHalfACosineWithoutClamping) {
    // expected is a + (b - a) x (1 - cos(pi t)) / 2. Past 0..1 the weight swings back instead of
    // sticking: t = 2 gives weight 0 and so a = 10, t = -1 gives weight 1 and so b = 20.
    const BlendCase cases[] = {
        {0, 1, 0.0f, 0.0},      {0, 1, 0.25f, 0.146447}, {0, 1, 0.5f, 0.5},
        {0, 1, 0.75f, 0.853553}, {0, 1, 1.0f, 1.0},       {10, 20, 0.5f, 15.0},
        {10, 20, 2.0f, 10.0},   {10, 20, 1.5f, 15.0},    {10, 20, -1.0f, 20.0},
        {5, -5, 0.25f, 3.535534}, {3, 3, 0.3f, 3.0},
    };
    for (const BlendCase& c : cases) {
        EXPECT_NEAR(cosineBlend(c.a, c.b, c.t), c.expected, 1e-5)
            << "a " << c.a << " b " << c.b << " t " << c.t;
    }
}

TEST(CosineBlend, WeightIsRoundedToSinglePrecision) {
    // The eased weight is kept as a float, so the blend of 0 and 1000 is
    // that float times 1000, not the double weight times 1000.
    const float t = 0.3f;
    const float d = static_cast<float>((1.0 - std::cos(t * 3.141592654)) * 0.5);
    EXPECT_EQ(cosineBlend(0.0f, 1000.0f, t), static_cast<double>(d) * 1000.0);
    // If rounding made no difference at this t, the check above would pass for a double weight
    // too.
    EXPECT_NE(static_cast<double>(d), (1.0 - std::cos(t * 3.141592654)) * 0.5);
}

}  // namespace
