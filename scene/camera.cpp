// The camera pose over the base view: the automatic glide between two
// waypoints, mouse heading and arrow-key moves, and the per-frame camera step.
#include "scene/camera.h"

#include <GL/freeglut.h>
#include <cmath>

#include "app/frame_clock.h"
#include "app/host.h"
#include "app/settings.h"
#include "osc/random.h"

double g_camX = 0.0, g_camY = 0.0, g_camZ = 0.0;
double g_camPitch = 0.0;
double g_camHeading = 0.0;
int g_pathFrom = 0, g_pathTo = 1;
float g_pathT = 0.0f;
int g_arrowKeys = 0;
int g_mouseMoved = 0;
int g_mouseDX = 0;

namespace {
constexpr int kWaypointCount = 2;
// The point looked at glides between the scene centre and 2 units nearer the eye.
const CameraWaypoint kPath[kWaypointCount] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 2.0f, 0.0f, 0.0f},
};
// The pointer is sent back here after each manual step (window pixels).
constexpr int kPointerHomeX = 450;
constexpr int kPointerHomeY = 350;
constexpr double kDegreesPerPixel = 0.1;   // heading turn per pixel of pointer offset
constexpr double kPathSpeedPerUnit = 0.1;  // world units per second at movementSpeed 1
constexpr float kManualSpeed = 2.0f;       // world units per second, whatever movementSpeed
constexpr double kDegreesPerRadian = 57.2958;

constexpr int kLeftBit = 1, kRightBit = 2, kUpBit = 4, kDownBit = 8;
constexpr int kAllArrowBits = kLeftBit | kRightBit | kUpBit | kDownBit;

// The arrow bit of a GLUT special key, 0 for any other key.
int arrowBit(int key) {
    switch (key) {
        case GLUT_KEY_LEFT: return kLeftBit;
        case GLUT_KEY_UP: return kUpBit;
        case GLUT_KEY_RIGHT: return kRightBit;
        case GLUT_KEY_DOWN: return kDownBit;
        default: return 0;
    }
}
}  // namespace

void applyCamera() {
    if (g_settings.cameraMode == 0) {
        if (!g_cameraPaused) followCameraPath();
    } else if (g_settings.cameraMode == 1) {
        // Turns in every frame, whether or not the pointer moved in it.
        g_camHeading += g_mouseDX * kDegreesPerPixel;
    }
    glRotatef(static_cast<float>(g_camPitch), 1.0f, 0.0f, 0.0f);
    glRotatef(static_cast<float>(g_camHeading), 0.0f, 1.0f, 0.0f);
    glTranslatef(static_cast<float>(-g_camX), static_cast<float>(-g_camY),
                 static_cast<float>(-g_camZ));
}

void followCameraPath() {
    const float speed = static_cast<float>(g_settings.movementSpeed * kPathSpeedPerUnit);
    const CameraWaypoint& from = kPath[g_pathFrom];
    const CameraWaypoint& to = kPath[g_pathTo];
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy + dz * dz)));
    g_pathT += speed * g_frameDelta / d;
    if (g_pathT >= 1.0f) {
        g_pathT -= 1.0f;  // once only: a huge speed may leave it at 1 or more
        g_pathFrom = (g_pathFrom + 1) % kWaypointCount;
        g_pathTo = (g_pathTo + 1) % kWaypointCount;
    }
    const CameraWaypoint& a = kPath[g_pathFrom];
    const CameraWaypoint& b = kPath[g_pathTo];
    g_camX = cosineBlend(a.x, b.x, g_pathT);
    g_camY = cosineBlend(a.y, b.y, g_pathT);
    g_camZ = cosineBlend(a.z, b.z, g_pathT);
    g_camPitch = cosineBlend(a.pitch, b.pitch, g_pathT);
    g_camHeading = cosineBlend(a.heading, b.heading, g_pathT);
}

// Each held key applies its own move, so diagonals add and opposites cancel.
void moveCameraManual() {
    if (g_arrowKeys == 0) return;
    const float step = kManualSpeed * g_frameDelta;
    const double h = g_camHeading / kDegreesPerRadian;
    if (g_arrowKeys & kLeftBit) {
        g_camX -= std::cos(h) * step;
        g_camZ -= std::sin(h) * step;
    }
    if (g_arrowKeys & kRightBit) {
        g_camX += std::cos(h) * step;
        g_camZ += std::sin(h) * step;
    }
    if (g_arrowKeys & kUpBit) {  // forward along the viewing direction
        g_camX += std::sin(h) * step;
        g_camZ -= std::cos(h) * step;
    }
    if (g_arrowKeys & kDownBit) {
        g_camX -= std::sin(h) * step;
        g_camZ += std::cos(h) * step;
    }
}

// A manual step after a pointer event, otherwise the automatic path.
// Each manual step warps the pointer home and expects that warp to come
// back as a motion event at (450, 350). The window system may or may not
// report a warp (X11 reports none when the pointer is already there), so
// the step delivers that event itself right after warping; a real one
// arriving later sets the same two values again and changes nothing.
void stepCamera() {
    if (g_mouseMoved && g_settings.cameraMode == 1) {
        g_mouseMoved = 0;
        host().warpPointer(kPointerHomeX, kPointerHomeY);
        onMouseMotion(kPointerHomeX, kPointerHomeY);
        moveCameraManual();
    } else {
        followCameraPath();
    }
}

void onSpecialKeyDown(int key, int, int) {
    g_arrowKeys |= arrowBit(key);
}

void onSpecialKeyUp(int key, int, int) {
    const int bit = arrowBit(key);
    if (bit != 0) g_arrowKeys &= kAllArrowBits & ~bit;
}

void onMouseMotion(int x, int) {
    g_mouseMoved = 1;
    g_mouseDX = x - kPointerHomeX;
}

void onMouseButton(int button, int state, int x, int) {
    if (button != GLUT_LEFT_BUTTON) return;
    if (state != GLUT_DOWN && state != GLUT_UP) return;
    g_mouseDX = x - kPointerHomeX;
    g_mouseMoved = 1;
}
