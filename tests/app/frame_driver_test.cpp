// The frame driver, run by setting the millisecond clock and calling
// renderFrame: the clamped step, the frame-rate count, the fades, the exit
// and its cancellation, the occasional reseed, the starfield's switch and
// turn, and the title splash (read back in GL feedback mode).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "app/frame_clock.h"
#include "app/frame_driver.h"
#include "app/settings.h"
#include "app/view.h"
#include "app/window.h"
#include "osc/oscillators.h"
#include "osc/random.h"
#include "particles/particle_system.h"
#include "platform/lcg_rand.h"
#include "scene/camera.h"
#include "scene/starfield.h"
#include "tests/support/camera_reset.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_window.h"
#include "ui/text_overlay.h"

namespace {

// A frame that calls exit(0) where it should not would end this program
// with status 0 and hide every result; while a test runs, such an exit is
// turned into a failure instead.
bool g_exitIsUnexpected = false;

void failOnUnexpectedExit() {
    if (!g_exitIsUnexpected) return;
    std::fputs("a frame ended the process unexpectedly\n", stderr);
    std::_Exit(1);
}

const int kExitGuardRegistered = std::atexit(failOnUnexpectedExit);

class FrameDriver : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        ASSERT_EQ(kExitGuardRegistered, 0);
        g_windowWidth = testgl::kWindowWidth;
        g_windowHeight = testgl::kWindowHeight;
        g_elapsedMs = 0;
        resetSettings();
        randomizeOscillators(kOscillatorCount);
        g_oscPhase[0] = 0.0;
        g_seconds = 0.0f;
        g_prevSeconds = 0.0;
        g_frameDelta = 0.0f;
        g_framesThisSecond = 0;
        g_nextSecond = 1.0;
        g_framesPerSecond = 30;
        g_helpShown = 0;
        g_text.messageExpiry = 0.0;
        g_exitIsUnexpected = true;
    }
    void TearDown() override {
        g_exitIsUnexpected = false;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    static void frameAt(uint32_t ms) {
        g_elapsedMs = ms;
        renderFrame();
    }
};

struct StepCase {
    int previousMs;  // -1: the first frame of the run
    uint32_t ms;
    float step;
};

TEST_F(FrameDriver, StepIsClampedAndDrivesTheSceneClock) {
    const StepCase cases[] = {
        {-1, 400, 0.05f}, {-1, 80, 0.08f},     {-1, 100, 0.1f},    {1000, 1100, 0.1f},
        {1000, 1101, 0.05f}, {1000, 1000, 0.0f}, {7000, 9500, 0.05f},
    };
    for (const StepCase& c : cases) {
        g_prevSeconds = 0.0;
        if (c.previousMs >= 0) frameAt(static_cast<uint32_t>(c.previousMs));
        const double clockBefore = g_oscPhase[0];
        frameAt(c.ms);
        EXPECT_EQ(g_frameDelta, c.step) << c.previousMs << " -> " << c.ms;
        EXPECT_EQ(g_seconds, static_cast<float>(c.ms * 0.001)) << c.ms;
        EXPECT_EQ(g_prevSeconds, static_cast<double>(g_seconds)) << c.ms;
        // The scene clock, at animation rate 1, advances by the clamped step.
        EXPECT_DOUBLE_EQ(g_oscPhase[0] - clockBefore, c.step) << c.ms;
    }
}

TEST_F(FrameDriver, PauseStopsTheSceneClock) {
    frameAt(1000);
    const double clock = g_oscPhase[0];
    g_cameraPaused = 1;
    frameAt(1050);
    frameAt(1100);
    EXPECT_EQ(g_oscPhase[0], clock);
    g_cameraPaused = 0;
    frameAt(1150);
    EXPECT_NEAR(g_oscPhase[0], clock + 0.05, 1e-6);
}

TEST_F(FrameDriver, FrameRateSampledAtTheFirstFrameOfEachSecond) {
    frameAt(200);
    frameAt(500);
    frameAt(999);
    EXPECT_EQ(g_framesPerSecond, 30);
    EXPECT_EQ(g_framesThisSecond, 3);
    frameAt(1000);  // counts itself
    EXPECT_EQ(g_framesPerSecond, 4);
    EXPECT_EQ(g_framesThisSecond, 0);
    EXPECT_EQ(g_nextSecond, 2.0);
    frameAt(1500);
    EXPECT_EQ(g_framesPerSecond, 4);
    // A stall to 5.5 s: one sample per frame, each of one frame, until the
    // schedule has caught up with the clock.
    const uint32_t afterStall[] = {5500, 5510, 5520, 5530};
    double expectedNext = 3.0;
    int expectedSample = 2;
    for (uint32_t ms : afterStall) {
        frameAt(ms);
        EXPECT_EQ(g_framesPerSecond, expectedSample) << ms;
        EXPECT_EQ(g_nextSecond, expectedNext) << ms;
        expectedNext += 1.0;
        expectedSample = 1;
    }
    frameAt(5540);
    EXPECT_EQ(g_framesPerSecond, 1);
    EXPECT_EQ(g_framesThisSecond, 1);
    frameAt(6000);
    EXPECT_EQ(g_framesPerSecond, 2);
    EXPECT_EQ(g_nextSecond, 7.0);
}

TEST_F(FrameDriver, FadesInOverTheFirstTwoSeconds) {
    struct Case {
        uint32_t ms;
        float fade;
    };
    const Case cases[] = {{0, 0.0f}, {500, 0.146447f}, {1000, 0.5f}, {1900, 0.993844f}};
    for (const Case& c : cases) {
        frameAt(c.ms);
        EXPECT_NEAR(g_fade, c.fade, 1e-5) << c.ms;
    }
    // From two seconds on the fade-in leaves the brightness alone.
    g_fade = 0.42f;
    frameAt(2000);
    EXPECT_EQ(g_fade, 0.42f);
}

TEST_F(FrameDriver, ExitFadeEndsTheProgramOncePastSevenPointSeven) {
    frameAt(5000);
    g_exitStartTime = 5;  // ESC at 5.9 s keeps the whole second
    frameAt(5900);
    EXPECT_NEAR(g_fade, 0.7f, 1e-5);
    frameAt(7000);
    EXPECT_NEAR(g_fade, 1.0f / 3.0f, 1e-5);
    frameAt(7700);  // exactly 0.1 is not yet below it
    EXPECT_GE(g_fade, 0.1f);
    EXPECT_EXIT(
        {
            g_exitIsUnexpected = false;
            frameAt(7701);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(FrameDriver, ResetCancelsTheExit) {
    frameAt(6000);
    g_exitStartTime = 5;
    frameAt(6500);
    EXPECT_NEAR(g_fade, 0.5f, 1e-5);
    resetSettings();
    EXPECT_EQ(g_exitStartTime, 0);
    EXPECT_EQ(g_fade, 1.0f);
    // Well past the old exit time the program keeps running at full light.
    frameAt(8000);
    frameAt(9000);
    EXPECT_EQ(g_fade, 1.0f);
}

TEST_F(FrameDriver, HyperspaceModeKeepsEarlierFrames) {
    // A red buffer, then a frame; the corner away from the scene shows
    // whether the frame cleared it.
    g_settings.universeOn = 0;
    for (int clearEachFrame : {0, 1}) {
        g_settings.clearEachFrame = clearEachFrame;
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        frameAt(12000);
        const testgl::Rgba corner = testgl::pixelAt(testgl::kWindowWidth - 4, 4);
        EXPECT_EQ(corner.r, clearEachFrame ? 0 : 255) << "clearEachFrame " << clearEachFrame;
    }
}

// Everything a frame reads or changes outside the GL, to run one frame
// twice from the same start.
struct FrameState {
    double phase[kOscillatorCount], rate[kOscillatorCount], target[kOscillatorCount];
    int active[kOscillatorCount];
    ParticleSystem particles;
    double camX, camY, camZ, camPitch, camHeading;
    float pathT;
    int pathFrom, pathTo;
};

void save(FrameState& s) {
    std::memcpy(s.phase, g_oscPhase, sizeof s.phase);
    std::memcpy(s.rate, g_oscRate, sizeof s.rate);
    std::memcpy(s.target, g_oscTargetRate, sizeof s.target);
    std::memcpy(s.active, g_oscActive, sizeof s.active);
    s.particles = g_particles;
    s.camX = g_camX, s.camY = g_camY, s.camZ = g_camZ;
    s.camPitch = g_camPitch, s.camHeading = g_camHeading;
    s.pathT = g_pathT, s.pathFrom = g_pathFrom, s.pathTo = g_pathTo;
}

void restore(const FrameState& s) {
    std::memcpy(g_oscPhase, s.phase, sizeof s.phase);
    std::memcpy(g_oscRate, s.rate, sizeof s.rate);
    std::memcpy(g_oscTargetRate, s.target, sizeof s.target);
    std::memcpy(g_oscActive, s.active, sizeof s.active);
    g_particles = s.particles;
    g_camX = s.camX, g_camY = s.camY, g_camZ = s.camZ;
    g_camPitch = s.camPitch, g_camHeading = s.camHeading;
    g_pathT = s.pathT, g_pathFrom = s.pathFrom, g_pathTo = s.pathTo;
    g_prevSeconds = 11.95;
    g_nextSecond = 13.0;
}

// The first seed from `from` on whose first generator value is (or is not)
// at most 3276, the values whose randomUnit(1.0) is below 0.1.
uint32_t seedWithFirstDraw(bool low, uint32_t from) {
    for (uint32_t seed = from;; ++seed) {
        pyrelux::srand(seed);
        if ((pyrelux::rand() <= 3276) == low) return seed;
    }
}

TEST_F(FrameDriver, ReseedsFromTheClockOnALowFirstDraw) {
    FrameState start;
    save(start);
    const uint32_t seeds[] = {seedWithFirstDraw(true, 1), seedWithFirstDraw(true, 1000),
                              seedWithFirstDraw(false, 1)};
    int nextValue[3];
    double lastRate[3];
    for (int i = 0; i < 3; ++i) {
        restore(start);
        pyrelux::srand(seeds[i]);
        frameAt(12000);
        nextValue[i] = pyrelux::rand();
        lastRate[i] = g_oscTargetRate[kOscillatorCount - 1];
    }
    // Both low first draws reseed with 12000 and so continue alike.
    EXPECT_EQ(nextValue[0], nextValue[1]);
    EXPECT_EQ(lastRate[0], lastRate[1]);
    // A high first draw keeps the old sequence.
    EXPECT_NE(nextValue[0], nextValue[2]);
}

TEST(TitleAlpha, FadesWithTheSquareRootOfTime) {
    struct Case {
        float seconds, alpha;
    };
    const Case cases[] = {{0.0f, 1.0f}, {2.5f, 0.5f}, {5.0f, 0.292893f}, {9.0f, 0.051317f},
                          {10.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(titleAlpha(c.seconds), c.alpha, 1e-5) << c.seconds;
}

TEST_F(FrameDriver, TitleSplashLeavesTheMessageLineAndColourAlone) {
    std::strcpy(g_text.message, "Reset");
    g_text.messageX = 10;
    g_text.messageY = 25;
    g_text.textColour[3] = 1.0f;
    for (int i = 0; i < 20; ++i) {
        drawTitleSplash("Pyrelux", 102, 153, 60.0f, 0.3f);
        ASSERT_STREQ(g_text.message, "Reset");
        ASSERT_EQ(g_text.messageX, 10);
        ASSERT_EQ(g_text.messageY, 25);
        ASSERT_EQ(g_text.recordMessage, 1);
        ASSERT_EQ(g_text.textColour[3], 1.0f);
    }
}

// --- Feedback read-back ---------------------------------------------------

using testgl::FeedbackPrimitive;
using testgl::FeedbackVertex;

// A frame sends the stars as points and everything else as polygons, read
// back with window coordinates and RGBA colours.
const std::vector<GLenum> kFrameTokens = {GL_POINT_TOKEN, GL_POLYGON_TOKEN};
constexpr GLsizei kFrameFeedbackFloats = 4000000;

// Runs `draw` in feedback mode and returns what it sent down the pipeline.
std::vector<FeedbackPrimitive> feedbackOf(const std::function<void()>& draw) {
    return testgl::feedbackOf(GL_3D_COLOR, kFrameTokens, draw, kFrameFeedbackFloats);
}

struct Box {
    float left, bottom, right, top;
};

Box boxOf(const FeedbackPrimitive& p) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const FeedbackVertex& v : p.vertices) {
        b.left = std::fmin(b.left, v.x);
        b.bottom = std::fmin(b.bottom, v.y);
        b.right = std::fmax(b.right, v.x);
        b.top = std::fmax(b.top, v.y);
    }
    return b;
}

// The glyph quads (or their triangles) of the size-60 title: 30 pixels
// wide and 60 high, as no other text or body of the frame is (at a text
// scale of N, 30 N by 60 N).
std::vector<FeedbackPrimitive> titleGlyphs(const std::vector<FeedbackPrimitive>& all, float size = 60.0f) {
    std::vector<FeedbackPrimitive> glyphs;
    for (const FeedbackPrimitive& p : all) {
        if (p.token == GL_POINT_TOKEN) continue;
        const Box b = boxOf(p);
        const bool wide = std::fabs(b.right - b.left - size * 0.5f) < 0.01f;
        const bool high = std::fabs(b.top - b.bottom - size) < 0.01f;
        if (wide && high) glyphs.push_back(p);
    }
    return glyphs;
}

Box unionOf(const std::vector<FeedbackPrimitive>& primitives) {
    Box all{1e9f, 1e9f, -1e9f, -1e9f};
    for (const FeedbackPrimitive& p : primitives) {
        const Box b = boxOf(p);
        all.left = std::fmin(all.left, b.left);
        all.bottom = std::fmin(all.bottom, b.bottom);
        all.right = std::fmax(all.right, b.right);
        all.top = std::fmax(all.top, b.top);
    }
    return all;
}

// --- The title splash -----------------------------------------------------

// One axis of the title's place as the splash forms it: the drift of its
// channel, then the jump, taken when the product of two draws is below 0.01.
struct TitleAxis {
    bool jumps;
    int16_t position;
};

int16_t titleDrift(double phase, int16_t start, float size) {
    const float half = size * 0.5f;
    return static_cast<int16_t>((std::sin(40.0 * phase) * 0.5 + 0.5) * size - half + start);
}

TitleAxis replayTitleAxis(double phase, int16_t start, float size) {
    const float half = size * 0.5f;
    int16_t p = titleDrift(phase, start, size);
    const double a = randomUnit(1.0);
    const double b = randomUnit(1.0);
    const bool jumps = a * b < 0.01;
    if (jumps) p = static_cast<int16_t>(randomUnit(size) - half + p);
    return {jumps, p};
}

// The first seed from 1 on whose draws jump (or keep) each axis of a title
// of size 60 as asked, every jump taken moving the title by a pixel or more.
uint32_t seedForJumps(bool jumpX, bool jumpY, double phaseX, double phaseY, int16_t x, int16_t y) {
    for (uint32_t seed = 1;; ++seed) {
        pyrelux::srand(seed);
        const TitleAxis ax = replayTitleAxis(phaseX, x, 60.0f);
        const TitleAxis ay = replayTitleAxis(phaseY, y, 60.0f);
        if (ax.jumps != jumpX || ay.jumps != jumpY) continue;
        if (ax.jumps && ax.position == titleDrift(phaseX, x, 60.0f)) continue;
        if (ay.jumps && ay.position == titleDrift(phaseY, y, 60.0f)) continue;
        return seed;
    }
}

class TitleSplash : public FrameDriver {
protected:
    void SetUp() override {
        FrameDriver::SetUp();
        // Distinct drifts in the two title channels and their neighbours.
        g_oscPhase[16] = 0.07;
        g_oscPhase[17] = 0.01;
        g_oscPhase[18] = 0.03;
        g_oscPhase[19] = 0.1;
        g_text.textColour[3] = 1.0f;
    }
};

// The title is drawn where its channels 17 (across) and 18 (down) drift it
// and the seeded jumps move it, with the given alpha in force.
TEST_F(TitleSplash, DriftsByChannelsSeventeenAndEighteenAndJumpsOnASmallProduct) {
    struct Case {
        bool jumpX, jumpY;
        float alpha;
    };
    const Case cases[] = {{false, false, 0.3f}, {true, false, 0.75f}, {false, true, 0.5f},
                          {true, true, 0.125f}};
    const int16_t x = 102, y = 153;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "jump x " << c.jumpX << " jump y " << c.jumpY);
        const uint32_t seed = seedForJumps(c.jumpX, c.jumpY, g_oscPhase[17], g_oscPhase[18], x, y);
        pyrelux::srand(seed);
        const TitleAxis ex = replayTitleAxis(g_oscPhase[17], x, 60.0f);
        const TitleAxis ey = replayTitleAxis(g_oscPhase[18], y, 60.0f);
        ASSERT_EQ(ex.jumps, c.jumpX);
        ASSERT_EQ(ey.jumps, c.jumpY);

        pyrelux::srand(seed);
        const std::vector<FeedbackPrimitive> glyphs =
            titleGlyphs(feedbackOf([&] { drawTitleSplash("Pyrelux", x, y, 60.0f, c.alpha); }));
        ASSERT_FALSE(glyphs.empty());
        const Box title = unionOf(glyphs);
        // Seven glyphs 27 pixels apart, their bottom edge y pixels below the top.
        EXPECT_FLOAT_EQ(title.left, ex.position);
        EXPECT_FLOAT_EQ(title.right, ex.position + 6 * 27 + 30);
        EXPECT_FLOAT_EQ(title.bottom, testgl::kWindowHeight - ey.position);
        EXPECT_FLOAT_EQ(title.top, testgl::kWindowHeight - ey.position + 60);
        for (const FeedbackPrimitive& g : glyphs) {
            for (const FeedbackVertex& v : g.vertices) {
                ASSERT_FLOAT_EQ(v.colour[3], c.alpha);
                ASSERT_FLOAT_EQ(v.colour[0], 1.0f);
            }
        }
        EXPECT_EQ(g_text.textColour[3], 1.0f);
    }
}

// In the frame the title fades as 1 - sqrt(t / 10) from 10 % across and
// 20 % down the window, and is gone from ten seconds on.
TEST_F(TitleSplash, FrameDrawsTheTitleWithItsFadeForTenSeconds) {
    g_settings.universeOn = 0;
    struct Case {
        uint32_t ms;
        bool shown;
        float alpha;
    };
    const Case cases[] = {{2500, true, 0.5f}, {6400, true, 0.2f}, {9990, true, 0.0005001f},
                          {10000, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const std::vector<FeedbackPrimitive> glyphs =
            titleGlyphs(feedbackOf([&] { frameAt(c.ms); }));
        if (!c.shown) {
            EXPECT_TRUE(glyphs.empty());
            continue;
        }
        ASSERT_FALSE(glyphs.empty());
        for (const FeedbackPrimitive& g : glyphs) {
            for (const FeedbackVertex& v : g.vertices) ASSERT_NEAR(v.colour[3], c.alpha, 1e-6);
        }
        // Drift and jump each move it by less than half the size of 60.
        const Box title = unionOf(glyphs);
        EXPECT_GE(title.left, 102 - 60);
        EXPECT_LE(title.left, 102 + 60);
        EXPECT_GE(testgl::kWindowHeight - title.bottom, 153 - 60);
        EXPECT_LE(testgl::kWindowHeight - title.bottom, 153 + 60);
    }
}

// At a text scale of 2 the title is twice as large, its glyphs 54 pixels
// apart, and still starts from 10 % across and 20 % down the window.
TEST_F(TitleSplash, AtTextScaleTwoTheTitleDoublesFromTheSameShares) {
    g_settings.universeOn = 0;
    g_textScale = 2;
    const std::vector<FeedbackPrimitive> all = feedbackOf([&] { frameAt(2500); });
    g_textScale = 1;
    EXPECT_TRUE(titleGlyphs(all).empty()) << "a title at its unscaled size";
    const std::vector<FeedbackPrimitive> glyphs = titleGlyphs(all, 120.0f);
    ASSERT_FALSE(glyphs.empty());
    const Box title = unionOf(glyphs);
    EXPECT_FLOAT_EQ(title.right - title.left, 6 * 54 + 60);
    // Drift and jump each move it by less than half the size of 120.
    EXPECT_GE(title.left, 102 - 120);
    EXPECT_LE(title.left, 102 + 120);
    EXPECT_GE(testgl::kWindowHeight - title.bottom, 153 - 120);
    EXPECT_LE(testgl::kWindowHeight - title.bottom, 153 + 120);
}

// --- Starfield gating and turn, and the exit frame ----------------------

class FrameWithStars : public FrameDriver {
protected:
    void SetUp() override {
        FrameDriver::SetUp();
        pyrelux::srand(5);
        g_starfield.buildStarfield(600, 9.0f, 2.0f);
        // A frame at 12 s after one at 12 s: a step of 0, so no channel moves,
        // the camera path stays at its start and no title is drawn.
        g_prevSeconds = 12.0;
        testgl::resetCamera();
    }
    void TearDown() override {
        g_starfield.releaseStarfield();
        FrameDriver::TearDown();
    }
    static std::vector<FeedbackVertex> pointsOf(const std::vector<FeedbackPrimitive>& all) {
        std::vector<FeedbackVertex> points;
        for (const FeedbackPrimitive& p : all) {
            if (p.token == GL_POINT_TOKEN) points.push_back(p.vertices[0]);
        }
        return points;
    }
};

TEST_F(FrameWithStars, StarsAreDrawnOnlyWhileTheUniverseIsOn) {
    for (int universeOn : {1, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "universeOn " << universeOn);
        g_settings.universeOn = universeOn;
        const size_t points = pointsOf(feedbackOf([] { frameAt(12000); })).size();
        if (universeOn) {
            EXPECT_GT(points, 50u);
        } else {
            EXPECT_EQ(points, 0u);
        }
    }
}

double starTurn(int channel) {
    return (std::sin(0.01 * g_oscPhase[channel]) * 0.5 + 0.5) * 720.0 - 360.0;
}

// The universe turns about y by channel 1, then about x by channel 2, then
// about z by channel 3, on top of the view and the camera: the frame's
// points are those of the field drawn under exactly these turns.
TEST_F(FrameWithStars, StarfieldTurnsByChannelsOneTwoAndThreeAboutYThenXThenZ) {
    const double phases[] = {0.0, 30.0, 50.0, -20.0, 65.0, -80.0, 110.0};
    for (int i = 1; i <= 6; ++i) g_oscPhase[i] = phases[i];
    const std::vector<FeedbackVertex> drawn = pointsOf(feedbackOf([] { frameAt(12000); }));
    for (int i = 1; i <= 6; ++i) ASSERT_EQ(g_oscPhase[i], phases[i]) << "channel " << i;

    const std::vector<FeedbackVertex> expected = pointsOf(feedbackOf([] {
        setupView();
        applyCamera();
        glPushMatrix();
        glRotatef(static_cast<float>(starTurn(1)), 0.0f, 1.0f, 0.0f);
        glRotatef(static_cast<float>(starTurn(2)), 1.0f, 0.0f, 0.0f);
        glRotatef(static_cast<float>(starTurn(3)), 0.0f, 0.0f, 1.0f);
        g_starfield.drawStarfield();
        glPopMatrix();
    }));
    ASSERT_GT(expected.size(), 50u);
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t n = 0; n < drawn.size(); ++n) {
        ASSERT_NEAR(drawn[n].x, expected[n].x, 1e-3) << "point " << n;
        ASSERT_NEAR(drawn[n].y, expected[n].y, 1e-3) << "point " << n;
        ASSERT_NEAR(drawn[n].z, expected[n].z, 1e-6) << "point " << n;
    }
}

// The exit frame's feedback buffer, read when the process ends.
std::vector<GLfloat>& exitFrameBuffer() {
    static std::vector<GLfloat> buffer(kFrameFeedbackFloats);
    return buffer;
}

// What the exit frame sent down before the process ended: the title's
// glyphs in the feedback buffer, and whether the GL error that was pending
// is pending still (no error line read it).
void reportWhatTheExitFrameDrew() {
    const GLint used = glRenderMode(GL_RENDER);
    const size_t glyphs =
        titleGlyphs(testgl::readFeedback(exitFrameBuffer().data(), used, GL_3D_COLOR, kFrameTokens)).size();
    std::fprintf(stderr, "title glyphs %zu, pending error 0x%x\n", glyphs,
                 static_cast<unsigned int>(glGetError()));
    std::fflush(stderr);
}

// The exit fade comes after the overlays but before the title and the GL
// error line: the frame that ends the program draws neither.
TEST_F(FrameDriver, TheLastFrameEndsBeforeTheTitleAndTheErrorLine) {
    g_exitStartTime = 5;
    frameAt(7600);
    EXPECT_GE(g_fade, 0.1f);
    EXPECT_EXIT(
        {
            g_exitIsUnexpected = false;
            // The buffer first, so that it outlives the report at exit.
            std::vector<GLfloat>& buffer = exitFrameBuffer();
            std::atexit(reportWhatTheExitFrameDrew);
            glEnable(static_cast<GLenum>(0xFFFF));  // leaves GL_INVALID_ENUM pending
            glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
            glRenderMode(GL_FEEDBACK);
            frameAt(7701);  // 7.7 s and the title is still due
        },
        testing::ExitedWithCode(0), "title glyphs 0, pending error 0x500");
}

}  // namespace
