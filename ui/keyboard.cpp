// The keyboard commands: the standard ones of the help screen, then the particle-count,
// tessellation, counter and option keys; all but ESC, space, "?" and f answer with a message.
#include "ui/keyboard.h"

#include <cstdlib>

#include <GL/freeglut.h>
#include <GL/gl.h>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "app/window.h"
#include "app/window_mode.h"
#include "osc/oscillators.h"
#include "particles/particle_system.h"
#include "ui/text_overlay.h"

// Turns a key press into a change of shared state, mostly in g_settings, that outlasts the press.
// A key passes through the table in onKeyboard and then through handleOptionKey; the two tables
// share no key, so one press runs at most one command. The helpers store the new value first and
// then hand it to g_text.showMessage, which draws it at once and keeps it for three seconds. Since
// commands draw and call GL and GLUT directly, the window and its GL context must exist before a
// key is handled.
int g_letterboxStep = 0;
int g_hashCounter = 0;

namespace {

constexpr unsigned char kEscape = 27;
// Speed and size factors; the pairs are not exact inverses, so a step down
// and up leaves a speed at 0.9999999 times its value.
constexpr double kSlower = 0.9;
constexpr double kFaster = 1.111111;
constexpr double kSmaller = 0.95;
// Unlike the speed pair, these two drift noticeably: 0.95 * 1.055555 is about 1.00278, so a step
// down and up leaves the size some 0.28 % larger.
constexpr double kLarger = 1.055555;
constexpr double kCameraZStep = 0.05;  // world units
constexpr int kFovStep = 2;            // degrees
constexpr int kFovMax = 178;
constexpr int kFovMin = 4;
constexpr int kTessellationMin = 3;    // slices and stacks
constexpr int kTessellationMax = 40;
constexpr int kLetterboxMax = 6;       // the step wraps from here to -5
constexpr int kHashCounterMax = 15;

// Any nonzero flag counts as on and becomes 0, so the result is 0 or 1 whatever came in.
int toggled(int flag) { return flag == 0 ? 1 : 0; }

// The products are stored back in single precision.
void scaleAndShow(float& value, double factor, const char* format) {
    // Steps multiply, so they keep the sign of the value, and a value of zero stays zero. No limit
    // is applied here.
    value = static_cast<float>(value * factor);
    g_text.showMessage(format, static_cast<double>(value));
}

// Steps add, so unlike scaleAndShow this can carry a value through zero to the other sign.
void offsetAndShow(float& value, double amount, const char* format) {
    value = static_cast<float>(value + amount);
    g_text.showMessage(format, static_cast<double>(value));
}

// The message is chosen by the new value.
void toggleAndShow(int& flag, const char* onText, const char* offText) {
    flag = toggled(flag);
    g_text.showMessage(flag ? onText : offText);
}

// Letters act alike in either case.
unsigned char lowerCase(unsigned char key) {
    // Only A to Z change; digits and signs such as '_' or '<' pass through, which lets shifted
    // signs have commands of their own.
    return (key >= 'A' && key <= 'Z') ? static_cast<unsigned char>(key - 'A' + 'a') : key;
}

// Each further ESC overwrites the start time with the current second.
void startExitFade() {
    // Whole seconds: during the first second this is 0, which starts no exit.
    g_exitStartTime = static_cast<int>(g_seconds);
    g_settings.clearEachFrame = 1;
    g_helpShown = 0;
}

void toggleHelpScreen() {
    g_helpShown = toggled(g_helpShown);
    // Wipes the buffers only when help closes and frame clearing is on. With clearing off, the
    // picture already in the buffers is left alone.
    if (g_helpShown == 0 && g_settings.clearEachFrame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Windowed mode selects the automatic camera, full screen the manual one.
void toggleFullScreen() {
    // The flag flips first, because the branch below and the call to windowMode() both work from
    // the new state. The camera mode is overwritten on each switch, so a choice made with v does
    // not survive f.
    g_fullScreen = toggled(g_fullScreen);
    if (g_fullScreen == 0) {
        g_settings.cameraMode = 0;
        glutSetCursor(GLUT_CURSOR_LEFT_ARROW);
    } else {
        g_settings.cameraMode = 1;
        glutSetCursor(GLUT_CURSOR_NONE);
    }
    windowMode().onFullScreenKey(g_fullScreen != 0);
}

// The size bounces 0, 1, ... 6, 5, ... 0, 1 with a period of twelve presses;
// a step that no longer matches the size (after a reset) restarts from it.
void stepLetterbox() {
    // The sign of the step holds the direction, so sizes are compared by absolute value: step -3
    // agrees with size 3 and goes on shrinking. If the size has been set to 0 meanwhile, the step
    // becomes 0 and this press gives 1.
    if (std::abs(g_letterboxStep) != g_settings.letterbox) g_letterboxStep = g_settings.letterbox;
    if (g_letterboxStep >= kLetterboxMax) {
        // Jumps from 6 to -5, not -6, so that size 6 is not shown twice running; counting up from
        // -5 then gives sizes 5, 4, 3, 2, 1, 0.
        g_letterboxStep = 1 - kLetterboxMax;
    } else {
        ++g_letterboxStep;
    }
    g_settings.letterbox = std::abs(g_letterboxStep);
    g_text.showMessage("Letterbox: %d", g_settings.letterbox);
}

// Clamps to 4..178 after the step, so 177 + 2 ends at 178. At a limit the message is still shown,
// with the unchanged value.
void stepFieldOfView(int degrees) {
    int fov = g_settings.fieldOfView + degrees;
    if (fov > kFovMax) fov = kFovMax;
    if (fov < kFovMin) fov = kFovMin;
    g_settings.fieldOfView = fov;
    g_text.showMessage("FOV: %3.0f Degrees\n", static_cast<double>(fov));
}

void switchCameraMode() {
    g_settings.cameraMode = (g_settings.cameraMode + 1) % 2;
    g_text.showMessage(g_settings.cameraMode ? "Camera 2: Manual Mouse/Arrow Key Control"
                                             : "Camera 1: Auto");
}

// The letterbox step is not written here; stepLetterbox notices a size that no longer matches and
// resynchronises on its next press.
void resetAll() {
    resetSettings();
    randomizeOscillators(kOscillatorCount);
    g_text.showMessage("Reset");
}

void cyclePolygonMode() {
    int& mode = g_settings.polygonMode;
    // Testing for 2 or more also brings a value above the range back to 0. Modes run 0, 1, 2, and
    // the message numbers them from 1.
    mode = (mode >= 2) ? 0 : mode + 1;
    switch (mode) {
        case 1: g_text.showMessage("PolyMode 2/3: Lines"); break;
        case 2: g_text.showMessage("PolyMode 3/3: Points"); break;
        default: g_text.showMessage("PolyMode 1/3: Polygons"); break;
    }
}

void setParticleLimit(int limit) {
    g_particles.particleLimit = limit;
    g_text.showMessage("%d particles", limit);
}

// Only the sign of slices matters: the value moves by one whatever the magnitude, and stays put at
// 3 or 40, where the message repeats it.
void stepTessellation(int slices) {
    int& tessellation = g_settings.tessellation;
    if (slices < 0 && tessellation > kTessellationMin) --tessellation;
    if (slices > 0 && tessellation < kTessellationMax) ++tessellation;
    g_text.showMessage("Tesselation: %d\n", tessellation);
}

void stepHashCounter() {
    g_hashCounter = (g_hashCounter >= kHashCounterMax) ? 0 : g_hashCounter + 1;
    g_text.showMessage("# : %d", g_hashCounter);
}

void cycleOption() {
    int& option = g_settings.option;
    option = (option >= 2) ? 0 : option + 1;
    switch (option) {
        case 1: g_text.showMessage("Option 1/2: Cloud"); break;
        case 2: g_text.showMessage("Option 2/2: Random Color Cloud"); break;
        default:
            // The clear colour is GL state that lasts until it is set again, so returning to
            // option 0 puts it back to opaque black; it shows from the next glClear.
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            g_text.showMessage("No Options");
            break;
    }
}

}  // namespace

void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
    SimSettings& s = g_settings;
    // '/' is taken as '?', so the help key works without shift.
    const unsigned char command = (key == '/') ? '?' : lowerCase(key);
    switch (command) {
        case kEscape: startExitFade(); break;
        case ' ': s.clearEachFrame = toggled(s.clearEachFrame); break;
        case '-': scaleAndShow(s.rotateSpeed, kSlower, "Rotate Speed: %4.2f\n"); break;
        case '=': scaleAndShow(s.rotateSpeed, kFaster, "Rotate Speed: %4.2f\n"); break;
        case '_': scaleAndShow(s.movementSpeed, kSlower, "Movement Speed: %4.2f\n"); break;
        case '+': scaleAndShow(s.movementSpeed, kFaster, "Movement Speed: %4.2f\n"); break;
        case '(': scaleAndShow(s.lightRotateSpeed, kSlower, "Light Rotate Speed: %4.2f\n"); break;
        case ')': scaleAndShow(s.lightRotateSpeed, kFaster, "Light Rotate Speed: %4.2f\n"); break;
        case '{': offsetAndShow(s.cameraZ, -kCameraZStep, "CameraZ: %4.2f\n"); break;
        case '}': offsetAndShow(s.cameraZ, kCameraZStep, "CameraZ: %4.2f\n"); break;
        case '[': scaleAndShow(s.objectSize, kSmaller, "Object Size: %4.2f\n"); break;
        case ']': scaleAndShow(s.objectSize, kLarger, "Object Size: %4.2f\n"); break;
        // A comma widens the field of view by 2 degrees and a full stop narrows it. Their shifted
        // forms '<' and '>' arrive as different codes and are handled in handleOptionKey.
        case ',': stepFieldOfView(kFovStep); break;
        case '.': stepFieldOfView(-kFovStep); break;
        case '?': toggleHelpScreen(); break;
        case 'c': toggleAndShow(s.showFrameRate, "Frame/Second Clock On", "Frame/Second Clock Off"); break;
        case 'f': toggleFullScreen(); break;
        case 'l': stepLetterbox(); break;
        case 'p': toggleAndShow(g_cameraPaused, "Pause Camera Motion", "Continue Camera Motion"); break;
        case 'r': resetAll(); break;
        case 's': toggleAndShow(s.spotlightsOn, "SpotLights On", "SpotLights Off"); break;
        case 't': toggleAndShow(s.texturesOn, "Textures On", "Textures Off"); break;
        case 'u': toggleAndShow(s.universeOn, "Universe On", "Universe Off"); break;
        case 'v': switchCameraMode(); break;
        case 'w': cyclePolygonMode(); break;
        default: break;
    }
    // Runs for each key, including those matched above, so a key added to both tables would act
    // twice. It receives the raw key and folds the case itself.
    handleOptionKey(key);
}

void handleOptionKey(unsigned char key) {
    switch (lowerCase(key)) {
        // The limit doubles with each digit, from 10 at '1' to 640 at '7'.
        case '1': setParticleLimit(10); break;
        case '2': setParticleLimit(20); break;
        case '3': setParticleLimit(40); break;
        case '4': setParticleLimit(80); break;
        case '5': setParticleLimit(160); break;
        case '6': setParticleLimit(320); break;
        case '7': setParticleLimit(640); break;
        case '<': stepTessellation(-1); break;
        case '>': stepTessellation(1); break;
        case 'n': stepHashCounter(); break;
        case 'o': cycleOption(); break;
        default: break;
    }
}
