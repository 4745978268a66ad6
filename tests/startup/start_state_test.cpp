// What the program's own initScene leaves in a real window as state: the
// pointer on the point the mouse is measured from, no visible cursor, and
// the fixed GL state that every frame inherits, read back with glGet.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <functional>
#include <vector>

#include "tests/startup/started_scene.h"

namespace {

class StartState : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startup::startedScene(); }
    void SetUp() override { ASSERT_TRUE(startup::startedScene().initResult); }
};

TEST_F(StartState, PointerRestsOnTheReferencePoint) {
    const startup::StartedScene& started = startup::startedScene();
    ASSERT_TRUE(started.pointerReadBack);
    EXPECT_EQ(started.pointer.x, 450);
    EXPECT_EQ(started.pointer.y, 350);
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

// Readers of one piece of GL state, as doubles.
std::vector<double> floats(GLenum name, int count) {
    GLfloat values[4] = {};
    glGetFloatv(name, values);
    return std::vector<double>(values, values + count);
}

std::vector<double> integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return {static_cast<double>(value)};
}

std::vector<double> enabled(GLenum capability) { return {glIsEnabled(capability) ? 1.0 : 0.0}; }

std::vector<double> shininess(GLenum face) {
    GLfloat value = 0.0f;
    glGetMaterialfv(face, GL_SHININESS, &value);
    return {value};
}

struct StateRow {
    const char* what;
    std::function<std::vector<double>()> read;
    std::vector<double> expected;
};

// The state initScene leaves for the first frame. Where it shows in what is
// drawn, start_drawing_test.cpp judges it there as well; dithering (in a
// true-colour buffer), the colour material's face and the back faces'
// shininess (with no two-sided lighting) change nothing drawn, so their
// state is all there is to see. Blending and the alpha test are off: the
// drawing code switches them on only around what it draws, and the message
// drawn during start-up switches both off again.
TEST_F(StartState, FixedGlStateAfterStartUp) {
    const StateRow rows[] = {
        {"clear colour", [] { return floats(GL_COLOR_CLEAR_VALUE, 4); }, {0, 0, 0, 1}},
        {"colour material on", [] { return enabled(GL_COLOR_MATERIAL); }, {1}},
        {"colour material face", [] { return integer(GL_COLOR_MATERIAL_FACE); },
         {GL_FRONT_AND_BACK}},
        {"colour material mode", [] { return integer(GL_COLOR_MATERIAL_PARAMETER); },
         {GL_AMBIENT_AND_DIFFUSE}},
        {"local viewer", [] { return integer(GL_LIGHT_MODEL_LOCAL_VIEWER); }, {1}},
        {"front shininess", [] { return shininess(GL_FRONT); }, {50}},
        {"back shininess", [] { return shininess(GL_BACK); }, {50}},
        {"shade model", [] { return integer(GL_SHADE_MODEL); }, {GL_SMOOTH}},
        {"blend source factor", [] { return integer(GL_BLEND_SRC); }, {GL_SRC_ALPHA}},
        {"blend destination factor", [] { return integer(GL_BLEND_DST); },
         {GL_ONE_MINUS_SRC_ALPHA}},
        {"blending on", [] { return enabled(GL_BLEND); }, {0}},
        {"alpha test on", [] { return enabled(GL_ALPHA_TEST); }, {0}},
        {"dithering on", [] { return enabled(GL_DITHER); }, {0}},
        {"fog on", [] { return enabled(GL_FOG); }, {0}},
        {"fog mode", [] { return integer(GL_FOG_MODE); }, {GL_LINEAR}},
        {"fog colour", [] { return floats(GL_FOG_COLOR, 4); }, {0, 0, 0, 1}},
        {"fog start", [] { return floats(GL_FOG_START, 1); }, {0.5}},
        {"fog end", [] { return floats(GL_FOG_END, 1); }, {20}},
    };
    for (const StateRow& row : rows) {
        EXPECT_EQ(row.read(), row.expected) << row.what;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The alpha function of the fixed state is replaced by the message's text,
// drawn later in initScene, before anything could be drawn with it; so the
// calls are what shows it: first the fixed state's, greater than 0.
TEST_F(StartState, AlphaFunctionOfTheFixedStateComesFirst) {
    const std::vector<testgl::AlphaFuncCall>& calls = startup::startedScene().alphaFunctions;
    ASSERT_FALSE(calls.empty()) << "initScene set no alpha function";
    EXPECT_EQ(calls.front().function, static_cast<GLenum>(GL_GREATER));
    EXPECT_EQ(calls.front().reference, 0.0f);
}

}  // namespace
