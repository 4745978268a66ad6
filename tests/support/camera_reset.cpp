// The camera's globals back at their values of a new run.
#include "tests/support/camera_reset.h"

#include "scene/camera.h"

namespace testgl {

void resetCamera() {
    g_camX = g_camY = g_camZ = 0.0;
    g_camPitch = g_camHeading = 0.0;
    g_pathFrom = 0;
    g_pathTo = 1;
    g_pathT = 0.0f;
    g_arrowKeys = 0;
    g_mouseMoved = 0;
    g_mouseDX = 0;
}

}  // namespace testgl
