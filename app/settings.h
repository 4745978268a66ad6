// The user-adjustable settings of a run (view, switches, speeds, sizes) and
// the reset that puts them, and the run state a reset concerns, back to the
// start.
#pragma once

// No constructor: the one instance is static, so every field reads zero until
// resetSettings runs during initialisation.
class SimSettings {
public:
    virtual ~SimSettings() {}

    int fieldOfView;       // degrees, before the letterbox reduction
    int letterbox;         // 0..6
    int tessellation;      // slices and stacks of the spheres, 3..40
    int universeOn;        // draw the starfield
    int clearEachFrame;    // 0: hyperspace mode, earlier frames stay
    int spotlightsOn;      // switch only; nothing reads it
    int texturesOn;        // switch only; nothing reads it
    int polygonMode;       // 0 fill, 1 lines, 2 points
    int cameraMode;        // 0 automatic path, 1 manual
    int option;            // option selector; nothing reads it
    int showFrameRate;     // frames-per-second readout
    float rotateSpeed;     // universe rotation: oscillators 1..3
    float movementSpeed;   // oscillators 4..6 and the automatic camera
    float cameraZ;         // eye distance along z
    float objectSize;      // particles and spheres
    float animationRate;   // scene clock and oscillators 7..49
    float lightRotateSpeed;  // oscillators 50..59
    double billboardRoll;  // degrees; stays 0 for the whole run
};

extern SimSettings g_settings;

// Defaults back, generator reseeded from the clock, exit fade cancelled,
// particles cleared, camera pose zeroed.
void resetSettings();
