// The moving bodies of each frame: scene light, camera step, the particle
// cloud at the origin, and the planet with its moon, ordered by depth.
#include "scene/composition.h"

#include <GL/gl.h>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "osc/oscillators.h"
#include "particles/particle_system.h"
#include "scene/camera.h"
#include "scene/lighting.h"
#include "scene/sphere.h"
#include "textures/texture_table.h"

namespace {
constexpr int kCloudType = 0;  // the only particle type the scene uses
// Orbit, tilt and spin, in degrees per unit of the scene clock's phase.
constexpr double kOrbitRate = 10.0;
constexpr double kPlanetSpinRate = 50.0;
constexpr double kMoonTurnRate = -100.0;  // against the planet's spin
constexpr float kOrbitRadius = 1.0f;      // world units from the cloud
constexpr float kMoonDistance = 0.3f;     // from the planet's centre, not scaled by size
// Sphere radii per unit of objectSize (world units).
constexpr double kPlanetRadius = 0.07;
constexpr double kMoonRadius = 0.015;

void emitAndMoveCloud() {
    g_particles.emit(kCloudType, 0.0f, 0.0f, 0.0f, g_seconds, 1.0f);
    g_particles.update(kCloudType, g_seconds, g_frameDelta, 1.0f);
}

void drawCloud() {
    const float sizeMultiplier = g_settings.objectSize * g_settings.animationRate;
    g_particles.draw(kCloudType, sizeMultiplier, g_fade, static_cast<float>(g_camPitch),
                     static_cast<float>(g_camHeading), static_cast<float>(g_settings.billboardRoll),
                     g_seconds);
}

// The modelview matrix that places the planet: on its orbit about the world
// y axis, tilted about the orbit's tangent, spun about its own tilted y axis.
void placePlanet(float* planetMatrix) {
    const double phase = g_oscPhase[0];
    glPushMatrix();
        glRotatef(static_cast<float>(phase * kOrbitRate), 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, -kOrbitRadius);
        glRotatef(static_cast<float>(oscillator(0, 0.25, 80.0, -40.0)), 1.0f, 0.0f, 0.0f);
        glRotatef(static_cast<float>(phase * kPlanetSpinRate), 0.0f, 1.0f, 0.0f);
        glGetFloatv(GL_MODELVIEW_MATRIX, planetMatrix);
    glPopMatrix();
}
}  // namespace

void drawScene() {
    placeSceneLight(0, 0.075f, 0.9f, 0.99f, 0.99f, g_fade);
    stepCamera();  // the pose it changes is applied by the next frame's applyCamera
    emitAndMoveCloud();
    float planetMatrix[16];
    placePlanet(planetMatrix);
    // The billboards pass the depth test always, so the planet behind the
    // plane that the un-moved view looks at goes first and the glow over it;
    // a nearer planet goes after the glow and covers it.
    const float planetDepth = planetMatrix[14];
    if (planetDepth <= -g_settings.cameraZ) {
        drawPlanetAndMoon(planetMatrix);
        drawCloud();
    } else {
        drawCloud();
        drawPlanetAndMoon(planetMatrix);
    }
}

void drawPlanetAndMoon(const float* planetMatrix) {
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, g_textures[kPlanetTextureSlot]);
    glColor3f(1.0f, 1.0f, 1.0f);  // white material: the texture shows its own colours
    glEnable(GL_DEPTH_TEST);      // the billboards leave the depth function at GL_LESS
    const int tessellation = g_settings.tessellation;
    const double size = g_settings.objectSize;
    glPushMatrix();
        glLoadMatrixf(planetMatrix);
        drawSphere(size * kPlanetRadius, tessellation, tessellation, 1.0, 1.0, 0.0, 0.0);
        glRotatef(static_cast<float>(g_oscPhase[0] * kMoonTurnRate), 0.0f, 1.0f, 0.0f);
        glTranslatef(kMoonDistance, 0.0f, 0.0f);
        // The moon has no ambient and no highlight: its far side stays black.
        placeSceneLight(0, 0.0f, 0.99f, 0.0f, 0.0f, g_fade);
        glBindTexture(GL_TEXTURE_2D, g_textures[kMoonTextureSlot]);
        drawSphere(size * kMoonRadius, tessellation, tessellation, 1.0, 1.0, 0.0, 0.0);
        glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
}
