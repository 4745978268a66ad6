// resetSettings: every default back, the run state a reset concerns back to
// start, and what it must leave alone left alone.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "app/window.h"
#include "osc/oscillators.h"
#include "particles/particle_system.h"
#include "platform/lcg_rand.h"
#include "scene/camera.h"
#include "tests/support/gl_window.h"

namespace {

// Every field away from its default, so a missed assignment shows.
void scrambleSettings() {
    g_settings.fieldOfView = 130;
    g_settings.letterbox = 4;
    g_settings.tessellation = 7;
    g_settings.universeOn = 0;
    g_settings.clearEachFrame = 0;
    g_settings.spotlightsOn = 0;
    g_settings.texturesOn = 0;
    g_settings.polygonMode = 2;
    g_settings.cameraMode = 0;
    g_settings.option = 1;
    g_settings.showFrameRate = 1;
    g_settings.rotateSpeed = 0.3f;
    g_settings.movementSpeed = 4.5f;
    g_settings.cameraZ = -1.25f;
    g_settings.objectSize = 0.2f;
    g_settings.animationRate = 6.0f;
    g_settings.lightRotateSpeed = 0.01f;
    g_settings.billboardRoll = 12.5;
}

using SettingsReset = testgl::GlTest;

// The float defaults are compared with EXPECT_EQ, so a value that is merely close to the default
// fails as well.
TEST_F(SettingsReset, RestoresEveryDefault) {
    scrambleSettings();
    resetSettings();
    EXPECT_EQ(g_settings.fieldOfView, 50);
    EXPECT_EQ(g_settings.letterbox, 0);
    EXPECT_EQ(g_settings.tessellation, 40);
    EXPECT_EQ(g_settings.universeOn, 1);
    EXPECT_EQ(g_settings.clearEachFrame, 1);
    EXPECT_EQ(g_settings.spotlightsOn, 1);
    EXPECT_EQ(g_settings.texturesOn, 1);
    EXPECT_EQ(g_settings.polygonMode, 0);
    EXPECT_EQ(g_settings.cameraMode, 1);
    EXPECT_EQ(g_settings.option, 2);
    EXPECT_EQ(g_settings.showFrameRate, 0);
    EXPECT_EQ(g_settings.rotateSpeed, 1.0f);
    EXPECT_EQ(g_settings.movementSpeed, 1.0f);
    EXPECT_EQ(g_settings.cameraZ, 2.0f);
    EXPECT_EQ(g_settings.objectSize, 1.0f);
    EXPECT_EQ(g_settings.animationRate, 1.0f);
    EXPECT_EQ(g_settings.lightRotateSpeed, 1.0f);
    // The roll angle is no setting a reset concerns.
    EXPECT_EQ(g_settings.billboardRoll, 12.5);
    // g_settings is global and the reset has just been shown to leave this field alone, so the
    // test puts it back by hand for whatever runs next.
    g_settings.billboardRoll = 0.0;
}

TEST_F(SettingsReset, ReturnsRunStateToStart) {
    g_exitStartTime = 5;
    g_fade = 0.4f;
    g_cameraPaused = 1;
    g_camX = 1.0;
    g_camY = -2.0;
    g_camZ = 3.0;
    g_camPitch = 15.0;
    // Two whole turns point the same way as 0, but the check below is on the number: a heading
    // left at -720 fails.
    g_camHeading = -720.0;
    // Only slots 0, 3, 6 and so on are marked alive, while the check after the reset covers the
    // whole pool.
    for (int i = 0; i < kParticlePoolSize; i += 3) g_particles.particles[i].alive = 1;
    // Each component differs from the expected 0, 0, 0, 1, so one that the reset skips is noticed.
    glClearColor(0.5f, 0.25f, 1.0f, 0.0f);
    resetSettings();
    EXPECT_EQ(g_exitStartTime, 0);
    EXPECT_EQ(g_fade, 1.0f);
    EXPECT_EQ(g_cameraPaused, 0);
    EXPECT_EQ(g_camX, 0.0);
    EXPECT_EQ(g_camY, 0.0);
    EXPECT_EQ(g_camZ, 0.0);
    EXPECT_EQ(g_camPitch, 0.0);
    EXPECT_EQ(g_camHeading, 0.0);
    for (int i = 0; i < kParticlePoolSize; ++i) ASSERT_EQ(g_particles.particles[i].alive, 0) << i;
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
}

TEST_F(SettingsReset, ReseedsTheGeneratorFromTheClock) {
    // The last clock is above 2147483647, the largest signed 32-bit value, so the seed is also
    // tried in the upper half of the unsigned range.
    const uint32_t clocks[] = {0u, 5900u, 4000000000u};
    for (uint32_t ms : clocks) {
        g_elapsedMs = ms;
        // Another seed and one draw move the generator away from the state that seeding with ms
        // gives; without this, a reset that did not seed could go unnoticed.
        pyrelux::srand(ms + 17u);
        pyrelux::rand();
        resetSettings();
        // This draw has to come before the srand below, which overwrites the state the reset left.
        const int afterReset = pyrelux::rand();
        pyrelux::srand(ms);
        EXPECT_EQ(afterReset, pyrelux::rand()) << "clock " << ms;
    }
    g_elapsedMs = 0;
}

TEST_F(SettingsReset, LeavesHelpWindowParticleLimitAndOscillatorsAlone) {
    g_helpShown = 1;
    g_fullScreen = 0;
    g_particles.particleLimit = 320;
    // Phase, rate and active flag vary with the index: oscillator 3 gets phase 4.5, rate -0.03 and
    // active 1. The loop after the reset evaluates the same expressions, so exact equality holds
    // if nothing was written.
    for (int i = 0; i < kOscillatorCount; ++i) {
        g_oscPhase[i] = i * 1.5;
        g_oscRate[i] = -0.01 * i;
        g_oscTargetRate[i] = 0.03;
        g_oscActive[i] = i % 2;
    }
    g_pathT = 0.75f;
    g_pathFrom = 1;
    g_pathTo = 0;
    resetSettings();
    EXPECT_EQ(g_helpShown, 1);
    EXPECT_EQ(g_fullScreen, 0);
    EXPECT_EQ(g_particles.particleLimit, 320);
    for (int i = 0; i < kOscillatorCount; ++i) {
        EXPECT_EQ(g_oscPhase[i], i * 1.5) << i;
        EXPECT_EQ(g_oscRate[i], -0.01 * i) << i;
        EXPECT_EQ(g_oscTargetRate[i], 0.03) << i;
        EXPECT_EQ(g_oscActive[i], i % 2) << i;
    }
    EXPECT_EQ(g_pathT, 0.75f);
    EXPECT_EQ(g_pathFrom, 1);
    EXPECT_EQ(g_pathTo, 0);
    // The reset does not touch these globals, so the test sets them back itself.
    g_helpShown = 0;
    g_fullScreen = 1;
    g_pathT = 0.0f;
    g_pathFrom = 0;
    g_pathTo = 1;
}

}  // namespace
