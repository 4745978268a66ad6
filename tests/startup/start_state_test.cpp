// What the program's own initScene leaves in a real window: the pointer on
// the point the mouse is measured from, no visible cursor, and the lighting
// state that shapes the planet's highlight.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "app/window.h"
#include "tests/support/gl_window.h"

namespace {

class StartState : public ::testing::Test {
protected:
    // Once per process: a second call would register and switch again.
    static void SetUpTestSuite() {
        ASSERT_NE(testgl::ensureWindow(), 0);
        testgl::ServerGrab onlyThisProgramMovesThePointer;
        // Away from (450, 350), so that only initScene can bring it there.
        glutWarpPointer(37, 41);
        initResult_ = initScene();
        pointerReadBack_ = testgl::pointerInWindow(&pointerAfterInit_);
    }
    static bool initResult_;
    static bool pointerReadBack_;
    static testgl::PointerSpot pointerAfterInit_;
};
bool StartState::initResult_ = false;
bool StartState::pointerReadBack_ = false;
testgl::PointerSpot StartState::pointerAfterInit_{-1, -1};

TEST_F(StartState, PointerRestsOnTheReferencePoint) {
    EXPECT_TRUE(initResult_);
    ASSERT_TRUE(pointerReadBack_);
    EXPECT_EQ(pointerAfterInit_.x, 450);
    EXPECT_EQ(pointerAfterInit_.y, 350);
}

// Every pixel of the cursor image is fully transparent.
bool cursorIsInvisible(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) return false;
    bool invisible = true;
    for (int i = 0; i < image->width * image->height; ++i) {
        invisible = invisible && (image->pixels[i] >> 24) == 0;
    }
    XFree(image);
    return invisible;
}

// The top-level window under the pointer.
Window windowUnderPointer(Display* display) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    return child;
}

// The cursor shown is that of the window under the pointer. Other test
// programs on the same X server map their windows and move the pointer, so
// the server is held from the raise to the read: nothing can come between.
TEST_F(StartState, CursorIsHidden) {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    int eventBase = 0, errorBase = 0, major = 2, minor = 0;
    ASSERT_TRUE(XFixesQueryExtension(display, &eventBase, &errorBase));
    XFixesQueryVersion(display, &major, &minor);
    testgl::ServerGrab onlyThisProgramLooks;
    XRaiseWindow(display, window);
    XSync(display, False);
    ASSERT_EQ(windowUnderPointer(display), window) << "the pointer is not over the program's window";
    EXPECT_TRUE(cursorIsInvisible(display)) << "a visible cursor over the program's window";
}

// A local viewer and shininess 50 give the planet its small, true highlight;
// colour material lets the white colour and the texture set its surface.
TEST_F(StartState, LightingStateForThePlanetsSurface) {
    GLint localViewer = 0, face = 0, parameter = 0;
    glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    EXPECT_EQ(localViewer, 1);
    for (GLenum side : {GL_FRONT, GL_BACK}) {
        GLfloat shininess = 0.0f;
        glGetMaterialfv(side, GL_SHININESS, &shininess);
        EXPECT_EQ(shininess, 50.0f) << (side == GL_FRONT ? "front" : "back");
    }
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    EXPECT_EQ(face, GL_FRONT_AND_BACK);
    EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
}

}  // namespace
