// The camera pose over the base view: an automatic glide between two
// waypoints, or mouse heading and arrow-key moves in manual mode.
#pragma once

struct CameraWaypoint {
    float x, y, z, pitch, heading;
};

extern double g_camX, g_camY, g_camZ;  // the point looked at
extern double g_camPitch;              // degrees about x
extern double g_camHeading;            // degrees about y, never wrapped
extern int g_pathFrom, g_pathTo;
extern float g_pathT;
extern int g_arrowKeys;   // bits: 1 left, 2 right, 4 up, 8 down
extern int g_mouseMoved;
extern int g_mouseDX;     // pointer x of the latest event minus 450

void applyCamera();
void followCameraPath();
void moveCameraManual();
// The camera step of each frame's scene: after a pointer event in manual
// mode a manual move (and the pointer sent back to 450, 350), otherwise
// the automatic path.
void stepCamera();
void onSpecialKeyDown(int key, int x, int y);
void onSpecialKeyUp(int key, int x, int y);
void onMouseMotion(int x, int y);
void onMouseButton(int button, int state, int x, int y);
