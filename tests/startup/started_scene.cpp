// One run of initScene per test program, with the pointer moved away first
// so that only initScene can bring it to its place.
#include "tests/startup/started_scene.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include "app/window.h"

namespace startup {

namespace {
StartedScene runInitScene() {
    StartedScene started{false, false, {-1, -1}, {}};
    if (testgl::ensureWindow() == 0) return started;
    testgl::ServerGrab onlyThisProgramMovesThePointer;
    // Away from (450, 350), the point initScene warps to.
    glutWarpPointer(37, 41);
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
