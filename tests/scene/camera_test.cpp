// The camera: the automatic glide and its timing, the pose applied to the
// view, arrow-key moves, the pointer's heading turn and the warp back home.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <unistd.h>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "scene/camera.h"
#include "tests/support/camera_reset.h"
#include "tests/support/gl_window.h"

namespace {

constexpr double kDegreesPerRadian = 57.2958;

class CameraTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        testgl::resetCamera();
        g_settings.cameraMode = 1;
        g_settings.movementSpeed = 1.0f;
        g_settings.cameraZ = 2.0f;
        g_cameraPaused = 0;
        g_frameDelta = 0.01f;
    }
    void TearDown() override {
        glutPassiveMotionFunc(nullptr);
        testgl::resetCamera();
        g_cameraPaused = 0;
    }
    // The camera's share of one frame: the pose applied, then the step of the scene.
    static void cameraFrame() {
        glLoadIdentity();
        applyCamera();
        stepCamera();
    }
};

struct LegTiming {
    int firstArrival;    // frame at which the path first reaches waypoint 1
    int secondArrival;   // frame at which it is back at waypoint 0
    std::vector<double> z;  // g_camZ after each frame of the first leg
};

LegTiming runAutoPath(int maxFrames) {
    LegTiming t{-1, -1, {}};
    for (int frame = 1; frame <= maxFrames && t.secondArrival < 0; ++frame) {
        glLoadIdentity();
        applyCamera();
        stepCamera();
        if (t.firstArrival < 0) t.z.push_back(g_camZ);
        if (t.firstArrival < 0 && g_pathFrom == 1) t.firstArrival = frame;
        if (t.firstArrival > 0 && t.secondArrival < 0 && g_pathFrom == 0) t.secondArrival = frame;
    }
    return t;
}

// At 100 frames a second a leg of 10 s is 1000 frames (20 s, 2000 paused);
// the float progress may land a frame either side.
TEST_F(CameraTest, AutoPathTakesTenSecondsPerLegAndTwentyWhilePaused) {
    struct Case {
        int paused;
        int legFrames;
    };
    for (const Case c : {Case{0, 1000}, Case{1, 2000}}) {
        SCOPED_TRACE(testing::Message() << "paused " << c.paused);
        testgl::resetCamera();
        g_settings.cameraMode = 0;
        g_cameraPaused = c.paused;
        LegTiming t = runAutoPath(3 * c.legFrames);
        EXPECT_NEAR(t.firstArrival, c.legFrames, 1);
        EXPECT_NEAR(t.secondArrival, 2 * c.legFrames, 2);
        ASSERT_GE(t.z.size(), static_cast<size_t>(c.legFrames - 1));
        // From z = 0 to z = 2, rising all the way, halfway at half time.
        EXPECT_NEAR(t.z[c.legFrames / 2 - 1], 1.0, 0.01);
        EXPECT_NEAR(t.z[c.legFrames - 2], 2.0, 1e-4);
        for (size_t i = 1; i + 1 < t.z.size(); ++i) ASSERT_GT(t.z[i], t.z[i - 1]) << "frame " << i;
        // Easing: the speed at either end is a tiny part of the speed halfway.
        const double middle = t.z[c.legFrames / 2] - t.z[c.legFrames / 2 - 1];
        EXPECT_LT(t.z[0], 0.01 * middle);
        EXPECT_LT(t.z[c.legFrames - 2] - t.z[c.legFrames - 3], 0.01 * middle);
        EXPECT_EQ(g_camX, 0.0);
        EXPECT_EQ(g_camPitch, 0.0);
        EXPECT_EQ(g_camHeading, 0.0);
    }
}

// The path speed is movementSpeed * 0.1 formed in double precision and then
// held as a float; the progress grows by speed * step / 2 in single
// precision. At these speeds and steps a product formed in single precision
// would end one unit in the last place away.
TEST_F(CameraTest, PathSpeedIsFormedInDoubleAndHeldAsAFloat) {
    struct Case {
        float movementSpeed, step;
    };
    const Case cases[] = {{3.3f, 0.05f}, {3.3f, 0.016f}, {2.3f, 0.04f}, {2.3f, 0.0625f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "movementSpeed " << c.movementSpeed << " step "
                                        << c.step);
        testgl::resetCamera();
        g_settings.movementSpeed = c.movementSpeed;
        g_frameDelta = c.step;
        const float speed = static_cast<float>(c.movementSpeed * 0.1);
        const float expected = speed * c.step / 2.0f;
        ASSERT_NE(expected, c.movementSpeed * 0.1f * c.step / 2.0f);
        followCameraPath();
        EXPECT_EQ(g_pathT, expected);
        EXPECT_EQ(g_pathFrom, 0);
        EXPECT_EQ(g_pathTo, 1);
    }
}

TEST_F(CameraTest, AHugeSpeedKeepsThePoseBetweenTheWaypoints) {
    g_settings.movementSpeed = 1000.0f;
    g_frameDelta = 0.1f;
    followCameraPath();
    EXPECT_GE(g_pathT, 1.0f);  // 5 of progress, less the single 1 taken off
    EXPECT_GE(g_camZ, 0.0);
    EXPECT_LE(g_camZ, 2.0);
}

// Manual mode and a pointer at x = 450: the pose is applied as it is. The
// point looked at lands on the eye and the viewing direction (sin h, 0, -cos h) on -z.
TEST_F(CameraTest, AppliesThePoseSoThatThePointLookedAtIsStraightAhead) {
    g_camX = 0.7;
    g_camY = -0.3;
    g_camZ = 1.2;
    g_camHeading = 35.0;
    glLoadIdentity();
    applyCamera();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const auto apply = [&](double x, double y, double z, double w, int row) {
        return m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    };
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(apply(0.7, -0.3, 1.2, 1.0, row), 0.0, 1e-6);
    const double h = 35.0 / kDegreesPerRadian;
    EXPECT_NEAR(apply(std::sin(h), 0.0, -std::cos(h), 0.0, 0), 0.0, 1e-5);
    EXPECT_NEAR(apply(std::sin(h), 0.0, -std::cos(h), 0.0, 2), -1.0, 1e-5);
    EXPECT_EQ(g_camHeading, 35.0);
}

struct KeyCase {
    int key;
    int bit;
    int releaseMask;
};
const KeyCase kArrowKeys[] = {
    {GLUT_KEY_LEFT, 1, 14}, {GLUT_KEY_UP, 4, 11}, {GLUT_KEY_RIGHT, 2, 13}, {GLUT_KEY_DOWN, 8, 7}};

TEST_F(CameraTest, ArrowKeysSetAndClearTheirOwnBitsOnly) {
    for (const KeyCase& k : kArrowKeys) {
        SCOPED_TRACE(k.key);
        g_arrowKeys = 0;
        onSpecialKeyDown(k.key, 0, 0);
        EXPECT_EQ(g_arrowKeys, k.bit);
        g_arrowKeys = 15;
        onSpecialKeyUp(k.key, 0, 0);
        EXPECT_EQ(g_arrowKeys, k.releaseMask);
        // Releasing a key whose bit is already clear leaves the rest alone.
        g_arrowKeys = 15 & ~k.bit;
        onSpecialKeyUp(k.key, 0, 0);
        EXPECT_EQ(g_arrowKeys, 15 & ~k.bit);
    }
    g_arrowKeys = 5;
    for (int other : {GLUT_KEY_F1, GLUT_KEY_PAGE_UP, GLUT_KEY_HOME, 99, 104}) {
        onSpecialKeyDown(other, 0, 0);
        onSpecialKeyUp(other, 0, 0);
    }
    EXPECT_EQ(g_arrowKeys, 5);
}

struct MoveCase {
    int keys;
    double heading;
    double dx, dz;  // expected move in units of one key's step
};

// Each key moves 2 units per second relative to the heading; keys add up.
TEST_F(CameraTest, ArrowMovesFollowTheHeadingAndCombine) {
    const double d = std::sqrt(0.5);
    const MoveCase cases[] = {
        {4, 0.0, 0.0, -1.0},  // up: forward, toward -z
        {8, 0.0, 0.0, 1.0},   // down
        {1, 0.0, -1.0, 0.0},  // left
        {2, 0.0, 1.0, 0.0},   // right
        {4, 90.0, 1.0, 0.0},  // up at heading 90: toward +x, as the view turns
        {4 | 2, 0.0, 1.0, -1.0},
        {4 | 2, 45.0, 2 * d, 0.0},
        {1 | 2, 30.0, 0.0, 0.0},  // opposite keys cancel
        {4 | 8, 30.0, 0.0, 0.0},
        {15, 200.0, 0.0, 0.0},
        {0, 30.0, 0.0, 0.0},
    };
    g_frameDelta = 0.05f;
    const double step = 2.0f * g_frameDelta;
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << " heading " << c.heading);
        g_camX = 0.5;
        g_camY = 0.25;
        g_camZ = -1.0;
        g_camPitch = 10.0;
        g_camHeading = c.heading;
        g_arrowKeys = c.keys;
        moveCameraManual();
        EXPECT_NEAR(g_camX - 0.5, c.dx * step, 1e-5 * step);
        EXPECT_NEAR(g_camZ + 1.0, c.dz * step, 1e-5 * step);
        EXPECT_EQ(g_camY, 0.25);
        EXPECT_EQ(g_camPitch, 10.0);
        EXPECT_EQ(g_camHeading, c.heading);
    }
    // A diagonal covers sqrt(2) times the ground of one key.
    g_camX = g_camZ = 0.0;
    g_camHeading = 17.0;
    g_arrowKeys = 4 | 2;
    moveCameraManual();
    EXPECT_NEAR(std::hypot(g_camX, g_camZ), std::sqrt(2.0) * step, 1e-7);
}

TEST_F(CameraTest, APointerLeftAtFourSixtyTurnsOneDegreeAFrame) {
    onMouseMotion(460, 123);
    EXPECT_EQ(g_mouseMoved, 1);
    EXPECT_EQ(g_mouseDX, 10);
    for (int frame = 1; frame <= 5; ++frame) {
        glLoadIdentity();
        applyCamera();
        EXPECT_NEAR(g_camHeading, frame * 1.0, 1e-12);
    }
    onMouseMotion(450, 700);
    EXPECT_EQ(g_mouseDX, 0);
    glLoadIdentity();
    applyCamera();
    EXPECT_NEAR(g_camHeading, 5.0, 1e-12);
    // Auto mode does not turn by the pointer, whatever it says.
    onMouseMotion(480, 0);
    g_settings.cameraMode = 0;
    g_cameraPaused = 1;
    glLoadIdentity();
    applyCamera();
    EXPECT_NEAR(g_camHeading, 5.0, 1e-12);
}

TEST_F(CameraTest, OnlyTheLeftButtonReportsThePointer) {
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 470, 10);
    onMouseButton(GLUT_MIDDLE_BUTTON, GLUT_UP, 470, 10);
    EXPECT_EQ(g_mouseMoved, 0);
    EXPECT_EQ(g_mouseDX, 0);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 470, 10);
    EXPECT_EQ(g_mouseMoved, 1);
    EXPECT_EQ(g_mouseDX, 20);
    g_mouseMoved = 0;
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 425, 10);
    EXPECT_EQ(g_mouseMoved, 1);
    EXPECT_EQ(g_mouseDX, -25);
}

// In manual mode without a pointer event the step follows the path, which
// puts the pose back on it.
TEST_F(CameraTest, ManualModeWithoutPointerEventsFollowsThePath) {
    g_camHeading = 40.0;
    g_camX = 3.0;
    g_pathT = 0.5f;
    g_arrowKeys = 4;
    stepCamera();
    EXPECT_EQ(g_camHeading, 0.0);
    EXPECT_EQ(g_camX, 0.0);
    EXPECT_NEAR(g_camZ, 1.0, 0.01);
}

int g_realPointerEvents = 0;
void countedMouseMotion(int x, int y) {
    ++g_realPointerEvents;
    onMouseMotion(x, y);
}

// Lets the X server's answer to a warp come in: it takes a few milliseconds
// on Xvfb, so it may arrive after the next frame has begun. Bounded to 40 ms.
void pumpPointerEvents() {
    for (int i = 0; i < 20; ++i) {
        testgl::pumpEvents();
        usleep(2000);
    }
}

// One real pointer move to x = 480, then frames: the heading turns once by
// 3 degrees, the manual branch runs in every frame (the pose keeps moving
// forward and never jumps to the path), and the warp events the window
// system delivers late, or not at all, change nothing.
TEST_F(CameraTest, AfterAPointerMoveTheManualStepRunsEveryFrame) {
    glutPassiveMotionFunc(countedMouseMotion);
    glutMotionFunc(countedMouseMotion);
    pumpPointerEvents();
    testgl::resetCamera();
    g_realPointerEvents = 0;
    g_arrowKeys = 4;  // up held
    onMouseMotion(480, 350);
    const double step = 2.0f * g_frameDelta;
    for (int frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        cameraFrame();
        EXPECT_EQ(g_mouseMoved, 1);
        EXPECT_EQ(g_mouseDX, 0);
        pumpPointerEvents();
        EXPECT_EQ(g_mouseMoved, 1);
        EXPECT_EQ(g_mouseDX, 0);
        EXPECT_NEAR(g_camHeading, 3.0, 1e-12);
        const double h = 3.0 / kDegreesPerRadian;
        EXPECT_NEAR(g_camX, frame * std::sin(h) * step, 1e-9);
        EXPECT_NEAR(g_camZ, -frame * std::cos(h) * step, 1e-9);
    }
    // A second move turns once more, by its own offset.
    onMouseMotion(440, 0);
    cameraFrame();
    cameraFrame();
    EXPECT_NEAR(g_camHeading, 2.0, 1e-12);
    glutMotionFunc(nullptr);
    RecordProperty("realPointerEvents", g_realPointerEvents);
}

// The manual step measures the next pointer offset from (450, 350), so it
// must put the real pointer there: left where it is, the hidden pointer
// would drift, the heading would turn by its absolute offset and stop at
// the screen's edge. The path branch leaves the pointer alone (in the
// window the 'f' key makes, the arrow cursor is the user's).
TEST_F(CameraTest, OnlyTheManualStepSendsThePointerHome) {
    struct Case {
        const char* what;
        int cameraMode, mouseMoved;
        bool sentHome;
    };
    const Case cases[] = {
        {"manual, after a pointer event", 1, 1, true},
        {"manual, no pointer event", 1, 0, false},
        {"auto, after a pointer event", 0, 1, false},
    };
    const testgl::PointerSpot away{612, 201};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testgl::ServerGrab onlyThisProgramMovesThePointer;
        glutWarpPointer(away.x, away.y);
        g_settings.cameraMode = c.cameraMode;
        g_mouseMoved = c.mouseMoved;
        stepCamera();
        testgl::PointerSpot spot{-1, -1};
        ASSERT_TRUE(testgl::pointerInWindow(&spot));
        EXPECT_EQ(spot.x, c.sentHome ? 450 : away.x);
        EXPECT_EQ(spot.y, c.sentHome ? 350 : away.y);
    }
}

}  // namespace
