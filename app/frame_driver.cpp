// One frame of the whole program: clock, oscillators, frame rate, fades,
// view, starfield, scene, overlays, title and the GL error line, in order.
#include "app/frame_driver.h"

#include <GL/freeglut.h>
#include <cmath>
#include <cstdlib>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "app/view.h"
#include "app/window.h"
#include "app/host.h"
#include "osc/oscillators.h"
#include "osc/random.h"
#include "platform/lcg_rand.h"
#include "scene/camera.h"
#include "scene/composition.h"
#include "scene/starfield.h"
#include "ui/help_screen.h"
#include "ui/text_overlay.h"

namespace {
// Chance per frame of reseeding the generator from the clock.
constexpr double kReseedChance = 0.1;
// A step longer than this (a stall, the first frame) counts as this half.
constexpr float kLongestStep = 0.1f;
constexpr float kStepAfterStall = 0.05f;
// The picture fades in over the first two seconds.
constexpr float kFadeInSeconds = 2.0f;
// After ESC the brightness falls by a third per second; below this it ends.
constexpr float kExitFadeSeconds = 3.0f;
constexpr float kExitBrightness = 0.1f;
// The title shows for the first ten seconds, at 10 % / 20 % of the window.
constexpr float kTitleSeconds = 10.0f;
constexpr double kTitleLeftShare = 0.1;
constexpr double kTitleTopShare = 0.2;
constexpr float kTitleSize = 60.0f;
// The title's jump: two draws whose product is below this, about 5.6 %.
constexpr double kTitleJumpChance = 0.01;

// Steps 2 to 4: the frame's seconds and its clamped step.
void advanceFrameTime() {
    const double s = g_elapsedMs * 0.001;
    g_seconds = static_cast<float>(s);
    g_frameDelta = static_cast<float>(s - g_prevSeconds);
    if (g_frameDelta > kLongestStep) g_frameDelta = kStepAfterStall;
    g_prevSeconds = g_seconds;
}

// One sample per second, counting the sampling frame; after a stall each
// frame takes a sample until the schedule has caught up.
void countFrameRate() {
    ++g_framesThisSecond;
    if (g_seconds >= g_nextSecond) {
        g_nextSecond += 1.0;
        g_framesPerSecond = g_framesThisSecond;
        g_framesThisSecond = 0;
    }
}

// The universe turns about y, x and z by the three starfield channels.
void drawRotatingStarfield() {
    glPushMatrix();
        glRotatef(static_cast<float>(oscillator(1, 0.01, 720.0, -360.0)), 0.0f, 1.0f, 0.0f);
        glRotatef(static_cast<float>(oscillator(2, 0.01, 720.0, -360.0)), 1.0f, 0.0f, 0.0f);
        glRotatef(static_cast<float>(oscillator(3, 0.01, 720.0, -360.0)), 0.0f, 0.0f, 1.0f);
        g_starfield.drawStarfield();
    glPopMatrix();
}

// The exit fade's brightness at a time in seconds after the start.
float exitFadeAt(float seconds) { return 1.0f - (seconds - g_exitStartTime) / kExitFadeSeconds; }

void endProgram() {
    shutdownScene();
    std::exit(0);
}

// After ESC: the brightness this frame computes lights the next frame; once
// it is too dark the program releases its GL objects and ends unswapped.
void runExitFade() {
    if (g_exitStartTime == 0) return;
    g_fade = exitFadeAt(g_seconds);
    if (g_fade < kExitBrightness) endProgram();
}

// A title coordinate moved by a random jump of up to half its size.
int16_t jumpTitle(int16_t position, float size, float half) {
    const double a = randomUnit(1.0);
    const double b = randomUnit(1.0);
    if (a * b < kTitleJumpChance) {
        position = static_cast<int16_t>(randomUnit(size) - half + position);
    }
    return position;
}
}  // namespace

float titleAlpha(float seconds) {
    return static_cast<float>(1.0 - std::sqrt(seconds / 10.0));
}

void onDisplay() {
    g_elapsedMs = static_cast<uint32_t>(elapsedMilliseconds());
    renderFrame();
    host().presentFrame();
}

// The frame's seconds as advanceFrameTime derives them, so that the fade
// ends at the same reading with frames or without. g_fade is left alone: no
// frame is lit by it until the next one computes its own.
void finishExitBetweenFrames(uint32_t elapsedMs) {
    if (g_exitStartTime == 0) return;
    if (exitFadeAt(static_cast<float>(elapsedMs * 0.001)) < kExitBrightness) endProgram();
}

uint32_t exitFadeEndMs() {
    if (g_exitStartTime == 0) return 0;
    const double endSeconds = g_exitStartTime + (1.0 - kExitBrightness) * kExitFadeSeconds;
    return static_cast<uint32_t>(std::floor(endSeconds * 1000.0)) + 1;
}

void renderFrame() {
    if (randomUnit(1.0) < kReseedChance) pyrelux::srand(g_elapsedMs);
    advanceFrameTime();
    updateOscillators(kOscillatorCount, g_frameDelta, g_settings, g_cameraPaused);
    countFrameRate();
    if (g_seconds < kFadeInSeconds) {
        g_fade = static_cast<float>(cosineBlend(0.0f, 1.0f, g_seconds * 0.5f));
    }
    setupView();
    applyCamera();
    if (g_settings.clearEachFrame) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (g_settings.universeOn) drawRotatingStarfield();
    drawScene();
    if (g_text.messageExpiry != 0.0) g_text.drawMessage();
    if (g_settings.showFrameRate) g_text.drawFrameRate(g_framesPerSecond);
    if (g_helpShown) drawHelpScreen();
    runExitFade();
    if (g_seconds < kTitleSeconds) {
        drawTitleSplash("Pyrelux", static_cast<int16_t>(g_windowWidth * kTitleLeftShare),
                        static_cast<int16_t>(g_windowHeight * kTitleTopShare),
                        kTitleSize * g_textScale,
                        titleAlpha(g_seconds));
    }
    g_text.drawGlError();
}

void drawTitleSplash(const char* text, int16_t x, int16_t y, float size, float alpha) {
    const float half = size * 0.5f;
    int16_t px = static_cast<int16_t>(oscillator(17, 40.0, size, -half) + x);
    int16_t py = static_cast<int16_t>(oscillator(18, 40.0, size, -half) + y);
    px = jumpTitle(px, size, half);
    py = jumpTitle(py, size, half);
    // The title never becomes the message line, and its fade is its own.
    g_text.recordMessage = 0;
    g_text.textColour[3] = alpha;
    g_text.drawText(text, px, py, size);
    g_text.textColour[3] = 1.0f;
    g_text.recordMessage = 1;
}
