// The scene's one white point light: its colours, the scene ambient and the
// material highlight from grey levels, placed straight ahead of the viewer.
#include "scene/lighting.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/settings.h"

namespace {
struct Grey {
    float rgba[4];
};

// A grey level scaled by the brightness; alpha stays 1.
Grey scaledGrey(float level, float brightness) {
    const float v = level * brightness;
    return Grey{{v, v, v, 1.0f}};
}
}  // namespace

void placeSceneLight(int lightIndex, float ambient, float diffuse, float specular,
                     float materialSpecular, float brightness) {
    const GLenum light = GL_LIGHT0 + lightIndex;
    const Grey ambientColour = scaledGrey(ambient, brightness);
    const Grey diffuseColour = scaledGrey(diffuse, brightness);
    const Grey specularColour = scaledGrey(specular, brightness);
    const Grey materialColour = scaledGrey(materialSpecular, brightness);

    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientColour.rgba);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialColour.rgba);
    glLightfv(light, GL_AMBIENT, ambientColour.rgba);
    glLightfv(light, GL_DIFFUSE, diffuseColour.rgba);
    glLightfv(light, GL_SPECULAR, specularColour.rgba);

    // Placed under the base view alone, so the light sits cameraZ units
    // straight ahead of the viewer however the camera pose turns or moves.
    const double eyeZ = g_settings.cameraZ;
    const GLfloat origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat noDirection[3] = {0.0f, 0.0f, 0.0f};  // with a 180-degree cut-off: all round
    glPushMatrix();
        glLoadIdentity();
        gluLookAt(0.0, 0.0, eyeZ, 0.0, 0.0, eyeZ - 1.0, 0.0, 1.0, 0.0);
        glLightfv(light, GL_POSITION, origin);
        glLightfv(light, GL_SPOT_DIRECTION, noDirection);
    glPopMatrix();
    glEnable(light);
}
