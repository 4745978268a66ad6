// The starfield: the shell its list holds (read back in feedback mode), the
// colours, the rejection bound, the list's lifetime and the two drawn copies.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "osc/random.h"
#include "platform/lcg_rand.h"
#include "scene/starfield.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_window.h"

namespace {

constexpr unsigned int kNoList = ~0u;

struct Star {
    double pos[3];
    float colour[4];
};

// Feedback maps world coordinates in [-10, 10] one to one onto a 20-unit
// viewport (x, y) and the depth range (z), so no star is clipped.
std::vector<Star> feedbackStars(unsigned int list) {
    glViewport(0, 0, 20, 20);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10.0, 10.0, -10.0, 10.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const std::vector<testgl::FeedbackPrimitive> points =
        testgl::feedbackOf(GL_3D_COLOR, {GL_POINT_TOKEN}, [list] { glCallList(list); });
    glViewport(0, 0, testgl::kWindowWidth, testgl::kWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    std::vector<Star> stars;
    for (const testgl::FeedbackPrimitive& point : points) {
        const testgl::FeedbackVertex& v = point.vertices.front();
        Star s;
        s.pos[0] = v.x - 10.0;
        s.pos[1] = v.y - 10.0;
        s.pos[2] = -(2.0 * v.z - 1.0) * 10.0;  // window depth back to z
        for (int c = 0; c < 4; ++c) s.colour[c] = v.colour[c];
        stars.push_back(s);
    }
    return stars;
}

int countLists(unsigned int upTo) {
    int lists = 0;
    for (unsigned int name = 1; name <= upTo; ++name) lists += glIsList(name) ? 1 : 0;
    return lists;
}

class StarfieldTest : public testgl::GlTest {
protected:
    void TearDown() override { field.releaseStarfield(); }
    Starfield field;
};

TEST(StarfieldAcceptance, APointExactlyAtTheInnerBoundIsAccepted) {
    for (float inner : {2.0f, 1.7f, 0.3f}) {
        SCOPED_TRACE(inner);
        // The float size widened, plus the double margin of 0.01.
        const double bound = static_cast<double>(inner) + 0.01;
        const double below = std::nextafter(bound, 0.0);
        EXPECT_EQ(starfieldInnerBound(inner), bound);
        EXPECT_TRUE(starfieldAccepts(bound, 0.0, 0.0, inner));
        EXPECT_TRUE(starfieldAccepts(0.0, -bound, 0.0, inner));
        EXPECT_TRUE(starfieldAccepts(below, below, bound, inner));
        EXPECT_FALSE(starfieldAccepts(below, -below, below, inner));
        EXPECT_FALSE(starfieldAccepts(0.0, 0.0, 0.0, inner));
    }
}

TEST_F(StarfieldTest, TheStartUpShellHoldsEveryStarOutsideTheInnerCube) {
    pyrelux::srand(1234);
    field.buildStarfield(2000, 9.0f, 2.0f);
    ASSERT_NE(field.listId, kNoList);
    std::vector<Star> stars = feedbackStars(field.listId);
    ASSERT_EQ(stars.size(), 2000u);
    int nearInner = 0, nearOuter = 0, tinted = 0;
    int onlyBeyondOnAxis[3] = {};
    for (const Star& s : stars) {
        double largest = 0.0;
        int beyond = 0, axis = 0;
        for (int a = 0; a < 3; ++a) {
            const double c = s.pos[a];
            ASSERT_GE(c, -9.0 - 1e-5);
            ASSERT_LT(c, 9.0);
            largest = std::max(largest, std::fabs(c));
            if (std::fabs(c) >= 2.01) {
                ++beyond;
                axis = a;
            }
        }
        if (beyond == 1) ++onlyBeyondOnAxis[axis];
        // Feedback hands the positions back in single precision.
        ASSERT_GE(largest, 2.01 - 1e-5);
        nearInner += largest < 2.5 ? 1 : 0;
        nearOuter += largest > 8.5 ? 1 : 0;
        bool belowPale = false;
        for (int c = 0; c < 3; ++c) {
            ASSERT_GE(s.colour[c], 0.3f);
            ASSERT_LT(s.colour[c], 0.8f);
            belowPale = belowPale || s.colour[c] < 0.5f;
        }
        EXPECT_EQ(s.colour[3], 1.0f);
        tinted += belowPale ? 1 : 0;
    }
    // The shell is filled out to both faces, not squeezed into part of it,
    // and every axis counts in the test: the six slabs straight out from the
    // inner cube's faces (one coordinate beyond the bound only) hold about
    // 4 % of the shell's volume per axis, some 78 stars each.
    EXPECT_GT(nearInner, 3);
    EXPECT_GT(nearOuter, 100);
    for (int count : onlyBeyondOnAxis) EXPECT_GT(count, 35);
    // Only the tenth of the stars on the wide palette can fall below 0.5 in a
    // channel; about 0.1 * (1 - 0.6^3) of all, some 160 of 2000.
    EXPECT_GT(tinted, 80);
    EXPECT_LT(tinted, 260);
}

// The list holds the seeded sequence in its draw order: per star the x, y
// and z of each candidate until one is accepted, then the palette draw, then
// blue, green and red. The stars are replayed from the same seed and
// compared one by one, in the order the list emits them.
TEST_F(StarfieldTest, StarsFollowTheSeededDrawOrder) {
    struct Case {
        uint32_t seed;
        int count;
        float outerSize, innerSize;
        int fewestRejected;  // a thin shell rejects more than half the candidates
    };
    const Case cases[] = {{1234, 300, 9.0f, 2.0f, 0}, {77, 300, 3.0f, 2.5f, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " shell " << c.outerSize << "/"
                                        << c.innerSize);
        pyrelux::srand(c.seed);
        field.buildStarfield(c.count, c.outerSize, c.innerSize);
        const std::vector<Star> stars = feedbackStars(field.listId);
        ASSERT_EQ(stars.size(), static_cast<size_t>(c.count));

        pyrelux::srand(c.seed);
        const double span = 2.0 * c.outerSize;
        const double bound = c.innerSize + 0.01;
        int tinted = 0, rejected = 0;
        for (int n = 0; n < c.count; ++n) {
            double p[3];
            bool accepted = false;
            do {
                for (double& v : p) v = randomUnit(span) - c.outerSize;
                accepted = std::fabs(p[0]) >= bound || std::fabs(p[1]) >= bound ||
                           std::fabs(p[2]) >= bound;
                rejected += accepted ? 0 : 1;
            } while (!accepted);
            const bool wide = randomUnit(1.0) < 0.1;
            tinted += wide ? 1 : 0;
            float rgb[3];
            for (int ch = 2; ch >= 0; --ch) {  // blue first, red last
                rgb[ch] = static_cast<float>(wide ? randomUnit(0.5) + 0.3 : randomUnit(0.3) + 0.5);
            }
            const Star& s = stars[n];
            for (int a = 0; a < 3; ++a) {
                ASSERT_NEAR(s.pos[a], p[a], 2e-5) << "star " << n << " axis " << a;
            }
            for (int ch = 0; ch < 3; ++ch) {
                ASSERT_NEAR(s.colour[ch], rgb[ch], 1e-6) << "star " << n << " channel " << ch;
            }
        }
        // Both palettes took part, and in the thin shell many rejections.
        EXPECT_GT(tinted, 10);
        EXPECT_GE(rejected, c.fewestRejected);
    }
}

TEST_F(StarfieldTest, BuildingAgainReplacesTheListAndReleaseLeavesNone) {
    const int before = countLists(4096);
    field.buildStarfield(50, 9.0f, 2.0f);
    const unsigned int first = field.listId;
    ASSERT_NE(first, kNoList);
    EXPECT_TRUE(glIsList(first));
    EXPECT_EQ(countLists(4096), before + 1);

    field.buildStarfield(70, 9.0f, 2.0f);
    ASSERT_NE(field.listId, kNoList);
    EXPECT_TRUE(glIsList(field.listId));
    EXPECT_EQ(countLists(4096), before + 1);
    EXPECT_EQ(feedbackStars(field.listId).size(), 70u);

    const unsigned int held = field.listId;
    field.releaseStarfield();
    EXPECT_EQ(field.listId, kNoList);
    EXPECT_FALSE(glIsList(held));
    EXPECT_EQ(countLists(4096), before);
    field.releaseStarfield();  // nothing held: nothing to delete
    EXPECT_EQ(field.listId, kNoList);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(StarfieldTest, ANewStarfieldHoldsNoList) {
    EXPECT_EQ(field.listId, kNoList);
}

// With the inner cube reaching the outer size no candidate can pass; the
// build ends with an empty list instead of drawing candidates for ever.
TEST_F(StarfieldTest, AShellWithoutRoomBuildsAnEmptyList) {
    field.buildStarfield(10, 2.0f, 2.0f);
    ASSERT_NE(field.listId, kNoList);
    EXPECT_TRUE(feedbackStars(field.listId).empty());
}

// One star drawn twice: a single pixel where it is, a 2 x 2 square where the
// copy turned 120 degrees about y lands, both in the star's own colour.
TEST_F(StarfieldTest, DrawsASmallAndATurnedLargeCopy) {
    pyrelux::srand(99);
    field.buildStarfield(1, 9.0f, 2.0f);
    std::vector<Star> star = feedbackStars(field.listId);
    ASSERT_EQ(star.size(), 1u);
    const double* p = star[0].pos;
    const double turn = 120.0 * 3.14159265358979 / 180.0;
    const double turned[3] = {p[0] * std::cos(turn) + p[2] * std::sin(turn), p[1],
                              -p[0] * std::sin(turn) + p[2] * std::cos(turn)};

    glMatrixMode(GL_PROJECTION);
    glOrtho(-10.0, 10.0, -10.0, 10.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    field.drawStarfield();
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    std::vector<uint8_t> image = testgl::readPixels(0, 0, testgl::kWindowWidth, testgl::kWindowHeight);
    int lit = 0, nearFirst = 0, nearSecond = 0;
    const auto toPixel = [](double v, int size) { return (v + 10.0) / 20.0 * size; };
    for (int y = 0; y < testgl::kWindowHeight; ++y) {
        for (int x = 0; x < testgl::kWindowWidth; ++x) {
            const uint8_t* px = &image[(static_cast<size_t>(y) * testgl::kWindowWidth + x) * 4];
            if (px[0] == 0 && px[1] == 0 && px[2] == 0) continue;
            ++lit;
            EXPECT_NEAR(px[0], star[0].colour[0] * 255.0, 1.5);
            EXPECT_NEAR(px[1], star[0].colour[1] * 255.0, 1.5);
            EXPECT_NEAR(px[2], star[0].colour[2] * 255.0, 1.5);
            const auto near = [&](const double* q) {
                return std::fabs(x + 0.5 - toPixel(q[0], testgl::kWindowWidth)) < 2.0 &&
                       std::fabs(y + 0.5 - toPixel(q[1], testgl::kWindowHeight)) < 2.0;
            };
            nearFirst += near(p) ? 1 : 0;
            nearSecond += near(turned) ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 5);
    EXPECT_EQ(nearFirst, 1);
    EXPECT_EQ(nearSecond, 4);
}

}  // namespace
