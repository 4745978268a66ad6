// The scene light: colours scaled by the brightness, its eye-space place
// straight ahead of the viewer whatever the camera pose, and its effect on a
// lit surface.
#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "scene/lighting.h"
#include "tests/support/gl_window.h"

namespace {

class LightingTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        g_settings.cameraZ = 2.0f;
    }
};

void expectGrey(const GLfloat rgba[4], float level, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(rgba[0], level);
    EXPECT_FLOAT_EQ(rgba[1], level);
    EXPECT_FLOAT_EQ(rgba[2], level);
    EXPECT_FLOAT_EQ(rgba[3], 1.0f);
}

struct LevelCase {
    float ambient, diffuse, specular, materialSpecular, brightness;
};

TEST_F(LightingTest, ColoursAreTheLevelsTimesTheBrightnessWithAlphaOne) {
    const LevelCase cases[] = {
        {0.075f, 0.9f, 0.99f, 0.99f, 1.0f},   // the planet's call
        {0.075f, 0.9f, 0.99f, 0.99f, 0.37f},  // during a fade
        {0.0f, 0.99f, 0.0f, 0.0f, 0.5f},      // the moon's call
        {0.075f, 0.9f, 0.99f, 0.99f, 0.0f},   // fully faded: all black
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "brightness " << c.brightness << " diffuse " << c.diffuse);
        placeSceneLight(0, c.ambient, c.diffuse, c.specular, c.materialSpecular, c.brightness);
        GLfloat v[4];
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
        expectGrey(v, c.ambient * c.brightness, "light ambient");
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
        expectGrey(v, c.diffuse * c.brightness, "light diffuse");
        glGetLightfv(GL_LIGHT0, GL_SPECULAR, v);
        expectGrey(v, c.specular * c.brightness, "light specular");
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
        expectGrey(v, c.ambient * c.brightness, "scene ambient");
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
        expectGrey(v, c.materialSpecular * c.brightness, "front material specular");
        glGetMaterialfv(GL_BACK, GL_SPECULAR, v);
        expectGrey(v, c.materialSpecular * c.brightness, "back material specular");
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));  // the drawing code switches lighting itself
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct PoseCase {
    float cameraZ;
    float pitch, heading;
    float x, y, z;
};

// The modelview holds the base view and a camera pose when the light is
// placed; its eye-space position ignores the pose and follows cameraZ.
TEST_F(LightingTest, SitsStraightAheadOfTheViewerWhateverThePose) {
    const PoseCase cases[] = {
        {2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {2.0f, 15.0f, 130.0f, 0.4f, -0.2f, 1.5f},
        {3.5f, -30.0f, -725.0f, -2.0f, 0.0f, 0.3f},
        {0.5f, 0.0f, 90.0f, 0.0f, 0.0f, 2.0f},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cameraZ " << c.cameraZ << " heading " << c.heading);
        g_settings.cameraZ = c.cameraZ;
        glLoadIdentity();
        gluLookAt(0.0, 0.0, c.cameraZ, 0.0, 0.0, c.cameraZ - 1.0, 0.0, 1.0, 0.0);
        glRotatef(c.pitch, 1.0f, 0.0f, 0.0f);
        glRotatef(c.heading, 0.0f, 1.0f, 0.0f);
        glTranslatef(-c.x, -c.y, -c.z);
        GLfloat before[16], after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, before);

        placeSceneLight(0, 0.075f, 0.9f, 0.99f, 0.99f, 1.0f);

        GLfloat position[4], direction[3];
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        EXPECT_NEAR(position[0], 0.0f, 1e-6f);
        EXPECT_NEAR(position[1], 0.0f, 1e-6f);
        EXPECT_NEAR(position[2], -c.cameraZ, 1e-6f);
        EXPECT_EQ(position[3], 1.0f);
        glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
        for (GLfloat d : direction) EXPECT_EQ(d, 0.0f);
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << "modelview element " << i;
    }
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

// A small white quad behind the scene centre, facing the viewer, lit as
// the planet is (per vertex, so small enough to be lit as its centre is):
// bright at full brightness, black at zero.
TEST_F(LightingTest, ALitSurfaceFollowsTheBrightness) {
    glMatrixMode(GL_PROJECTION);
    gluPerspective(50.0, 1024.0 / 768.0, 0.02, 12.0);
    glMatrixMode(GL_MODELVIEW);
    gluLookAt(0.0, 0.0, 2.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 50);
    const float brightnesses[] = {1.0f, 0.5f, 0.0f};
    int centre[3] = {};
    for (int i = 0; i < 3; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        placeSceneLight(0, 0.075f, 0.9f, 0.99f, 0.99f, brightnesses[i]);
        glEnable(GL_LIGHTING);
        glColor3f(1.0f, 1.0f, 1.0f);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
            glVertex3f(-0.05f, -0.05f, -1.0f);
            glVertex3f(0.05f, -0.05f, -1.0f);
            glVertex3f(0.05f, 0.05f, -1.0f);
            glVertex3f(-0.05f, 0.05f, -1.0f);
        glEnd();
        glDisable(GL_LIGHTING);
        centre[i] = testgl::pixelAt(testgl::kWindowWidth / 2, testgl::kWindowHeight / 2).g;
    }
    glDisable(GL_COLOR_MATERIAL);
    EXPECT_GT(centre[0], 240);
    EXPECT_GT(centre[1], 100);
    EXPECT_LT(centre[1], centre[0]);
    EXPECT_EQ(centre[2], 0);
}

}  // namespace
