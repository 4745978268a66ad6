// The window's size and full-screen flag, the one-time initialisation, the
// reshape and idle callbacks, and the release of GL resources at exit.
#include "app/window.h"

#include <GL/freeglut.h>

#include "app/host.h"
#include "app/settings.h"
#include "app/view.h"
#include "app/window_mode.h"
#include "osc/oscillators.h"
#include "scene/camera.h"
#include "scene/starfield.h"
#include "textures/texture_table.h"
#include "ui/keyboard.h"
#include "ui/text_overlay.h"

int g_windowWidth = 0;
int g_windowHeight = 0;
int g_fullScreen = 1;

namespace {
constexpr int kStarCount = 2000;
constexpr float kStarOuterSize = 9.0f;
constexpr float kStarInnerSize = 2.0f;
}  // namespace

// The GL state set once; drawing code switches blending, the alpha test and
// its own functions on and off around what it draws.
void setFixedGlState() {
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 50);
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.0f);
    glDisable(GL_DITHER);
    // Fog is configured but never enabled, so the picture shows none.
    const GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_START, 0.5f);
    glFogf(GL_FOG_END, 20.0f);
}

bool initScene() {
    resetSettings();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    host().startInput();
    // Full screen is asked for by the window's owner once the scene is
    // built (app/glut_window_system.h).
    setupView();  // the window size is still 0 x 0 here
    setFixedGlState();
    randomizeOscillators(kOscillatorCount);
    g_starfield.buildStarfield(kStarCount, kStarOuterSize, kStarInnerSize);
    loadAllTextures();
    g_text.showMessage("Press ? key for Help Screen");
    host().warpPointer(kPointerHomeX, kPointerHomeY);
    host().hideCursor();
    return true;
}

void shutdownScene() {
    g_starfield.releaseStarfield();
    if (g_textureCount != 0) glDeleteTextures(g_textureCount, g_textures);
}

void onReshape(int width, int height) {
    g_windowWidth = width;
    g_windowHeight = height;
    glViewport(0, 0, width, height);
}

void onIdle() { glutPostRedisplay(); }
