// The fixed view of each frame: polygon mode, letterbox bars, perspective
// and the base eye on the z axis, looking toward -z.
#include "app/view.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdint>

#include "app/settings.h"
#include "app/window.h"

namespace {
// Each letterbox step covers 5 percent of the window height per bar.
constexpr double kLetterboxStepShare = 0.05;
// Each letterbox step narrows the view by 29/6 degrees (29 at step 6).
constexpr double kLetterboxFovPerSix = 29.0;
constexpr double kNearPlane = 0.02;
// The far plane lies this far beyond the eye distance.
constexpr double kFarPlaneBeyondEye = 10.0;
// A picture of no height has no aspect ratio; a square one stands in.
constexpr double kAspectWithoutHeight = 1.0;

void applyPolygonMode(int mode) {
    switch (mode) {
        case 0: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
        case 1: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
        case 2: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
        default: break;  // keep whatever mode is in force
    }
}
}  // namespace

void setupView() {
    applyPolygonMode(g_settings.polygonMode);

    const double share = g_settings.letterbox * kLetterboxStepShare;
    const int16_t bottom = static_cast<int16_t>(share * g_windowHeight);
    const int16_t top = static_cast<int16_t>((1.0 - share) * g_windowHeight);
    const int pictureHeight = top - bottom;
    glViewport(0, bottom, g_windowWidth, pictureHeight);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double fov = g_settings.fieldOfView - g_settings.letterbox / 6.0 * kLetterboxFovPerSix;
    const double aspect = pictureHeight != 0
                              ? static_cast<double>(g_windowWidth) / pictureHeight
                              : kAspectWithoutHeight;
    gluPerspective(fov, aspect, kNearPlane, kFarPlaneBeyondEye + g_settings.cameraZ);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double eyeZ = g_settings.cameraZ;
    gluLookAt(0.0, 0.0, eyeZ, 0.0, 0.0, eyeZ - 1.0, 0.0, 1.0, 0.0);
}
