// Camera pose, automatic path and input state.
#include "scene/camera.h"

double g_camX = 0.0, g_camY = 0.0, g_camZ = 0.0;
double g_camPitch = 0.0;
double g_camHeading = 0.0;
int g_pathFrom = 0, g_pathTo = 1;
float g_pathT = 0.0f;
int g_arrowKeys = 0;
int g_mouseMoved = 0;
int g_mouseDX = 0;
