// What initScene builds for the frames to come: the oscillator bank, the
// starfield in its display list, and the first message line, read from what
// is drawn where they draw.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "osc/oscillators.h"
#include "osc/random.h"
#include "platform/lcg_rand.h"
#include "scene/starfield.h"
#include "tests/startup/started_scene.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_window.h"
#include "tests/ui/font_sheet.h"
#include "ui/text_overlay.h"

namespace {

class StartResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startup::startedScene(); }
    void SetUp() override { ASSERT_TRUE(startup::startedScene().initResult); }
    startup::ScratchState scratch_;
};

// The bank has sixty channels; start-up randomises all but the scene clock.
TEST_F(StartResources, EveryChannelButTheClockIsRandomised) {
    constexpr int kChannels = 60;
    EXPECT_EQ(g_oscPhase[0], 0.0);
    EXPECT_EQ(g_oscRate[0], 0.0);
    EXPECT_EQ(g_oscTargetRate[0], 0.0);
    EXPECT_EQ(g_oscActive[0], 0);
    std::set<double> phases, rates;
    for (int i = 1; i < kChannels; ++i) {
        SCOPED_TRACE(testing::Message() << "channel " << i);
        EXPECT_EQ(g_oscActive[i], 1);
        EXPECT_EQ(g_oscRate[i], g_oscTargetRate[i]);
        EXPECT_GE(g_oscTargetRate[i], 0.02);
        EXPECT_LT(g_oscTargetRate[i], 0.04);
        EXPECT_GE(g_oscPhase[i], 0.0);
        EXPECT_LT(g_oscPhase[i], 360.0);
        phases.insert(g_oscPhase[i]);
        rates.insert(g_oscRate[i]);
    }
    // Drawn from the generator, not one value set everywhere.
    EXPECT_GT(phases.size(), 50u);
    EXPECT_GT(rates.size(), 40u);
}

struct Star {
    double pos[3];
    double largest;  // the largest coordinate size
    double lowest, highest;  // the smallest and largest coordinate
    float colour[4];
};

// The list's points through a projection that maps [-10, 10] on every axis
// one to one onto a 20-pixel viewport and the depth range, so none is clipped.
std::vector<Star> starsOf(unsigned int list) {
    glViewport(0, 0, 20, 20);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<Star> stars;
    for (const testgl::FeedbackPrimitive& point :
         testgl::feedbackOf(GL_3D_COLOR, {GL_POINT_TOKEN}, [list] { glCallList(list); })) {
        const testgl::FeedbackVertex& v = point.vertices.front();
        // Window depth back to eye z, then flipped back to world z.
        const double p[3] = {v.x - 10.0, v.y - 10.0, (1.0 - 2.0 * v.z) * 10.0};
        Star s{{p[0], p[1], p[2]}, 0.0, p[0], p[0],
               {v.colour[0], v.colour[1], v.colour[2], v.colour[3]}};
        for (double c : p) {
            s.largest = std::max(s.largest, std::fabs(c));
            s.lowest = std::min(s.lowest, c);
            s.highest = std::max(s.highest, c);
        }
        stars.push_back(s);
    }
    return stars;
}

// 2000 stars between the cube of half-size 2 plus the margin 0.01 and the
// cube of half-size 9, filling the shell out to both faces.
TEST_F(StartResources, StarfieldFillsTheStartUpShell) {
    ASSERT_NE(g_starfield.listId, ~0u) << "no starfield list after start-up";
    ASSERT_TRUE(glIsList(g_starfield.listId));
    const std::vector<Star> stars = starsOf(g_starfield.listId);
    ASSERT_EQ(stars.size(), 2000u);
    // Feedback hands positions back in single precision.
    constexpr double kSlack = 1e-5;
    double innermost = 9.0, outermost = 0.0;
    for (const Star& s : stars) {
        ASSERT_GE(s.lowest, -9.0 - kSlack);
        ASSERT_LT(s.highest, 9.0);
        ASSERT_GE(s.largest, 2.01 - kSlack);
        for (int c = 0; c < 3; ++c) {
            ASSERT_GE(s.colour[c], 0.3f);
            ASSERT_LT(s.colour[c], 0.8f);
        }
        innermost = std::min(innermost, s.largest);
        outermost = std::max(outermost, s.largest);
    }
    // Some 7 stars of 2000 lie within 0.2 of the inner faces and 33 within
    // 0.05 of the outer ones: a shell of other sizes misses these bands.
    EXPECT_LT(innermost, 2.2);
    EXPECT_GT(outermost, 8.95);
}

// The reset at the top of initScene seeds the generator with the clock;
// the oscillators take their draws from it first, two per channel from
// channel 1 up, and the stars follow from where they stop. Replayed from
// that seed, each star is its candidates, uniform in [-9, 9), until one lies
// outside the cube of half-size 2.01, then the palette draw and blue, green
// and red; so every one of the 2000 stars stands where that sequence puts
// it only if the count and both sizes are those of start-up.
TEST_F(StartResources, OscillatorsDrawFromTheSeedFirstAndTheStarsAfterThem) {
    pyrelux::srand(startup::startedScene().clockMs);
    for (int i = 1; i < 60; ++i) {
        SCOPED_TRACE(testing::Message() << "channel " << i);
        ASSERT_EQ(g_oscPhase[i], randomUnit(360.0));
        ASSERT_EQ(g_oscTargetRate[i], randomUnit(0.02) + 0.02);
    }
    const std::vector<Star> stars = starsOf(g_starfield.listId);
    ASSERT_EQ(stars.size(), 2000u);
    for (size_t n = 0; n < stars.size(); ++n) {
        double p[3];
        do {
            for (double& c : p) c = randomUnit(18.0) - 9.0;
        } while (std::fabs(p[0]) < 2.01 && std::fabs(p[1]) < 2.01 && std::fabs(p[2]) < 2.01);
        const bool wide = randomUnit(1.0) < 0.1;
        float rgb[3];
        for (int c = 2; c >= 0; --c) {  // blue first, red last
            rgb[c] = static_cast<float>(wide ? randomUnit(0.5) + 0.3 : randomUnit(0.3) + 0.5);
        }
        for (int a = 0; a < 3; ++a) {
            ASSERT_NEAR(stars[n].pos[a], p[a], 2e-5) << "star " << n << " axis " << a;
            ASSERT_NEAR(stars[n].colour[a], rgb[a], 1e-6) << "star " << n << " channel " << a;
        }
    }
}

// The first message line, read from the screen through a font sheet whose
// cells can be told apart: drawn at the message's place until three
// seconds on the clock, and no longer.
TEST_F(StartResources, FirstMessageIsTheHelpHintForThreeSeconds) {
    const unsigned int startFont = g_text.fontTexture;
    const double startExpiry = g_text.messageExpiry;
    g_text.fontTexture = fontsheet::sheet();
    const std::string hint = "Press ? key for Help Screen";
    EXPECT_EQ(g_text.message, hint);
    // Read on past the text's end: nothing more is drawn there.
    constexpr int kGlyphsRead = 40;
    const std::string drawn = hint + std::string(kGlyphsRead - hint.size(), ' ');
    const std::string blank(kGlyphsRead, ' ');
    struct Case {
        uint32_t clockMs;
        const std::string& line;
    };
    const Case cases[] = {{0, drawn}, {2999, drawn}, {3000, blank}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.clockMs << " ms");
        glClear(GL_COLOR_BUFFER_BIT);
        g_elapsedMs = c.clockMs;
        g_text.drawMessage();
        const int height = glutGet(GLUT_WINDOW_HEIGHT);
        EXPECT_EQ(fontsheet::readText(10, 25, 20.0f, kGlyphsRead, height), c.line);
    }
    EXPECT_EQ(g_text.messageExpiry, 0.0) << "the line was not cleared at three seconds";
    g_elapsedMs = 0;
    g_text.messageExpiry = startExpiry;
    g_text.fontTexture = startFont;
}

}  // namespace
