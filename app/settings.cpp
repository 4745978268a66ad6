// The settings record and its reset, which also returns the run state a
// reset concerns (exit fade, brightness, pause, particles, camera) to start.
#include "app/settings.h"

#include <GL/gl.h>

#include "app/frame_clock.h"
#include "particles/particle_system.h"
#include "platform/construction_order.h"
#include "platform/lcg_rand.h"
#include "scene/camera.h"

SimSettings g_settings PYRELUX_CONSTRUCT_ORDER(kOrderSettings);

void resetSettings() {
    pyrelux::srand(g_elapsedMs);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    g_exitStartTime = 0;

    // Every field but billboardRoll, which keeps its static zero.
    g_settings.fieldOfView = 50;
    g_settings.letterbox = 0;
    g_settings.tessellation = 40;
    g_settings.universeOn = 1;
    g_settings.clearEachFrame = 1;
    g_settings.spotlightsOn = 1;
    g_settings.texturesOn = 1;
    g_settings.polygonMode = 0;
    g_settings.cameraMode = 1;
    g_settings.option = 2;
    g_settings.showFrameRate = 0;
    g_settings.rotateSpeed = 1.0f;
    g_settings.movementSpeed = 1.0f;
    g_settings.cameraZ = 2.0f;
    g_settings.objectSize = 1.0f;
    g_settings.animationRate = 1.0f;
    g_settings.lightRotateSpeed = 1.0f;

    g_fade = 1.0f;
    g_cameraPaused = 0;
    g_particles.clear();
    g_camX = g_camY = g_camZ = 0.0;
    g_camPitch = 0.0;
    g_camHeading = 0.0;
}
