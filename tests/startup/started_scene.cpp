// One run of initScene per test program, with the pointer moved away first
// so that only initScene can bring it to its place.
#include "tests/startup/started_scene.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include "app/frame_clock.h"
#include "app/window.h"

namespace startup {

namespace {
// A fresh context already holds much of what initScene sets (smooth
// shading, the colour material mode, dithering on ...). Every piece of that
// state is put elsewhere first, so that only initScene can bring it to its
// start-up value and a call left out shows. Fog, blending and the alpha
// test stay off: initScene is not the one to switch them off.
void moveStateAwayFromItsStartValues() {
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glDisable(GL_COLOR_MATERIAL);
    // Not a mode that keeps a colour once tracking is over (emission,
    // specular): initScene enables colour material before it sets the mode.
    glColorMaterial(GL_BACK, GL_DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 7);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_ONE, GL_ONE);
    glAlphaFunc(GL_LESS, 0.7f);
    glEnable(GL_DITHER);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, grey);
    glFogf(GL_FOG_START, 3.0f);
    glFogf(GL_FOG_END, 4.0f);
}

StartedScene runInitScene() {
    StartedScene started{false, 0, false, {-1, -1}, {}};
    if (testgl::ensureWindow() == 0) return started;
    moveStateAwayFromItsStartValues();
    testgl::ServerGrab onlyThisProgramMovesThePointer;
    // Away from (450, 350), the point initScene warps to.
    glutWarpPointer(37, 41);
    started.clockMs = g_elapsedMs;
    started.alphaFunctions =
        testgl::recordAlphaFuncCalls([&started] { started.initResult = initScene(); });
    started.pointerReadBack = testgl::pointerInWindow(&started.pointer);
    return started;
}
}  // namespace

const StartedScene& startedScene() {
    static const StartedScene started = runInitScene();
    return started;
}

ScratchState::ScratchState() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (GLenum stack : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
        glMatrixMode(stack);
        glPushMatrix();
    }
}

ScratchState::~ScratchState() {
    for (GLenum stack : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
        glMatrixMode(stack);
        glPopMatrix();
    }
    glPopAttrib();
}

}  // namespace startup
