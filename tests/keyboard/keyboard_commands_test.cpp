// Every keyboard command: the value it changes, the message it answers
// with, and the bounded and cycling settings over many presses.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "app/window.h"
#include "osc/oscillators.h"
#include "particles/particle_system.h"
#include "tests/support/gl_window.h"
#include "ui/keyboard.h"
#include "ui/text_overlay.h"

namespace {

// Placed in the message buffer before a key is pressed; finding it unchanged afterwards shows that
// the key wrote no message.
constexpr char kNoMessage[] = "no message yet";

// Every value a command may touch, by name, so that a test can see both the
// value a key should change and that it changes nothing else.
struct Probe {
    // The key table refers to a probe by this text, compared with strcmp, so the spelling must
    // match in both places.
    const char* name;
    // Reads the live global at the time of the call. Widening an int or a float to double is exact
    // here, so values can be compared with plain equality.
    double (*read)();
};

// The order fixes the index of each value in snapshot(). The message text and its expiry are not
// probed, so the tests check those two separately.
const Probe kProbes[] = {
    {"fieldOfView", [] { return double(g_settings.fieldOfView); }},
    {"letterbox", [] { return double(g_settings.letterbox); }},
    {"tessellation", [] { return double(g_settings.tessellation); }},
    {"universeOn", [] { return double(g_settings.universeOn); }},
    {"clearEachFrame", [] { return double(g_settings.clearEachFrame); }},
    {"spotlightsOn", [] { return double(g_settings.spotlightsOn); }},
    {"texturesOn", [] { return double(g_settings.texturesOn); }},
    {"polygonMode", [] { return double(g_settings.polygonMode); }},
    {"cameraMode", [] { return double(g_settings.cameraMode); }},
    {"option", [] { return double(g_settings.option); }},
    {"showFrameRate", [] { return double(g_settings.showFrameRate); }},
    {"rotateSpeed", [] { return double(g_settings.rotateSpeed); }},
    {"movementSpeed", [] { return double(g_settings.movementSpeed); }},
    {"cameraZ", [] { return double(g_settings.cameraZ); }},
    {"objectSize", [] { return double(g_settings.objectSize); }},
    {"animationRate", [] { return double(g_settings.animationRate); }},
    {"lightRotateSpeed", [] { return double(g_settings.lightRotateSpeed); }},
    {"g_exitStartTime", [] { return double(g_exitStartTime); }},
    {"g_helpShown", [] { return double(g_helpShown); }},
    {"g_cameraPaused", [] { return double(g_cameraPaused); }},
    {"g_fullScreen", [] { return double(g_fullScreen); }},
    {"g_letterboxStep", [] { return double(g_letterboxStep); }},
    {"g_hashCounter", [] { return double(g_hashCounter); }},
    {"particleLimit", [] { return double(g_particles.particleLimit); }},
};

// Values come in the order of kProbes, so index i of two snapshots belongs to the same probe.
std::vector<double> snapshot() {
    std::vector<double> values;
    for (const Probe& p : kProbes) values.push_back(p.read());
    return values;
}

// The commands act on global state and on the GL window, so each test starts from known globals
// and puts them back for whatever test runs next.
class KeyboardTest : public testgl::GlTest {
protected:
    void SetUp() override {
        // The override hides the base version, so the base set-up has to be called by name.
        testgl::GlTest::SetUp();
        g_windowWidth = testgl::kWindowWidth;
        g_windowHeight = testgl::kWindowHeight;
        startFromDefaults();
    }
    void TearDown() override {
        resetSettings();
        g_fullScreen = 1;
        g_helpShown = 0;
    }
    // Defaults, and distinct values for what a reset leaves alone.
    void startFromDefaults() {
        // Both clock variables must state the same moment, 20000 ms and 20.0 s. The time also
        // fixes the expected message expiry of 23.0 in the key test.
        g_elapsedMs = 20000;
        g_seconds = 20.0f;
        // Runs before the assignments below, which then set the values that it does not bring back
        // by itself, such as the particle limit and the hash counter.
        resetSettings();
        g_fullScreen = 1;
        g_helpShown = 0;
        g_letterboxStep = 0;
        g_hashCounter = 0;
        g_particles.particleLimit = 1;
        strcpy(g_text.message, kNoMessage);
        g_text.messageExpiry = 0.0;
    }
    // The two numbers fill the mouse position that the callback signature asks for; no expected
    // value depends on them.
    void press(unsigned char key) { onKeyboard(key, 123, 456); }
};

// One row is one key pressed from one starting state, so a toggle needs a row for each direction
// and a cycle one for each step.
struct KeyCase {
    unsigned char key;
    void (*prepare)();  // null: from the defaults
    // Name of the probe that must end at the expected value.
    const char* changes;
    // Compared exactly. Rows for float settings write 0.9f and not 0.9, because the widened float
    // equals the value read back while the double constant would not.
    double expected;
    const char* message;  // null: the key answers with none
    // A second probe the key may move, null when there is none: f also sets cameraMode, and l also
    // moves g_letterboxStep.
    const char* alsoChanges = nullptr;
    double alsoExpected = 0;
};

// Values without a prepare step follow from the defaults: a speed of 1 becomes 0.9 on '-', and a
// field of view of 50 becomes 52 on ','. The '>' row first lowers the tessellation to 20, since
// the default of 40 is already the top. The ESC row sets the clock to 12.7 s and expects the whole
// second, 12; it may move the clock because it expects no message and so no expiry time.
const KeyCase kKeys[] = {
    // First stage.
    {27, [] { g_seconds = 12.7f; }, "g_exitStartTime", 12, nullptr},
    {' ', nullptr, "clearEachFrame", 0, nullptr},
    {'-', nullptr, "rotateSpeed", 0.9f, "Rotate Speed: 0.90\n"},
    {'=', nullptr, "rotateSpeed", 1.111111f, "Rotate Speed: 1.11\n"},
    {'_', nullptr, "movementSpeed", 0.9f, "Movement Speed: 0.90\n"},
    {'+', nullptr, "movementSpeed", 1.111111f, "Movement Speed: 1.11\n"},
    {'(', nullptr, "lightRotateSpeed", 0.9f, "Light Rotate Speed: 0.90\n"},
    {')', nullptr, "lightRotateSpeed", 1.111111f, "Light Rotate Speed: 1.11\n"},
    {'{', nullptr, "cameraZ", 1.95f, "CameraZ: 1.95\n"},
    {'}', nullptr, "cameraZ", 2.05f, "CameraZ: 2.05\n"},
    {'[', nullptr, "objectSize", 0.95f, "Object Size: 0.95\n"},
    {']', nullptr, "objectSize", 1.055555f, "Object Size: 1.06\n"},
    {',', nullptr, "fieldOfView", 52, "FOV:  52 Degrees\n"},
    {'.', nullptr, "fieldOfView", 48, "FOV:  48 Degrees\n"},
    {'?', nullptr, "g_helpShown", 1, nullptr},
    {'/', nullptr, "g_helpShown", 1, nullptr},
    {'c', nullptr, "showFrameRate", 1, "Frame/Second Clock On"},
    {'c', [] { g_settings.showFrameRate = 1; }, "showFrameRate", 0, "Frame/Second Clock Off"},
    {'f', nullptr, "g_fullScreen", 0, nullptr, "cameraMode", 0},
    {'l', nullptr, "letterbox", 1, "Letterbox: 1", "g_letterboxStep", 1},
    {'p', nullptr, "g_cameraPaused", 1, "Pause Camera Motion"},
    {'p', [] { g_cameraPaused = 1; }, "g_cameraPaused", 0, "Continue Camera Motion"},
    {'r', [] { g_settings.fieldOfView = 60; }, "fieldOfView", 50, "Reset"},
    {'s', nullptr, "spotlightsOn", 0, "SpotLights Off"},
    {'s', [] { g_settings.spotlightsOn = 0; }, "spotlightsOn", 1, "SpotLights On"},
    {'t', nullptr, "texturesOn", 0, "Textures Off"},
    {'t', [] { g_settings.texturesOn = 0; }, "texturesOn", 1, "Textures On"},
    {'u', nullptr, "universeOn", 0, "Universe Off"},
    {'u', [] { g_settings.universeOn = 0; }, "universeOn", 1, "Universe On"},
    {'v', nullptr, "cameraMode", 0, "Camera 1: Auto"},
    {'v', [] { g_settings.cameraMode = 0; }, "cameraMode", 1,
     "Camera 2: Manual Mouse/Arrow Key Control"},
    {'w', nullptr, "polygonMode", 1, "PolyMode 2/3: Lines"},
    {'w', [] { g_settings.polygonMode = 1; }, "polygonMode", 2, "PolyMode 3/3: Points"},
    {'w', [] { g_settings.polygonMode = 2; }, "polygonMode", 0, "PolyMode 1/3: Polygons"},
    // Second stage.
    {'1', nullptr, "particleLimit", 10, "10 particles"},
    {'2', nullptr, "particleLimit", 20, "20 particles"},
    {'3', nullptr, "particleLimit", 40, "40 particles"},
    {'4', nullptr, "particleLimit", 80, "80 particles"},
    {'5', nullptr, "particleLimit", 160, "160 particles"},
    {'6', nullptr, "particleLimit", 320, "320 particles"},
    {'7', nullptr, "particleLimit", 640, "640 particles"},
    {'<', nullptr, "tessellation", 39, "Tesselation: 39\n"},
    {'>', [] { g_settings.tessellation = 20; }, "tessellation", 21, "Tesselation: 21\n"},
    {'n', nullptr, "g_hashCounter", 1, "# : 1"},
    {'n', [] { g_hashCounter = 15; }, "g_hashCounter", 0, "# : 0"},
    {'o', nullptr, "option", 0, "No Options"},
    {'o', [] { g_settings.option = 0; }, "option", 1, "Option 1/2: Cloud"},
    {'o', [] { g_settings.option = 1; }, "option", 2, "Option 2/2: Random Color Cloud"},
};

TEST_F(KeyboardTest, EveryKeyChangesItsValueAndAnswersWithItsMessage) {
    for (const KeyCase& c : kKeys) {
        std::vector<unsigned char> keys = {c.key};
        // A letter is tried in both cases, and the capital must do exactly the same; other keys
        // run once.
        if (c.key >= 'a' && c.key <= 'z') keys.push_back(static_cast<unsigned char>(c.key - 'a' + 'A'));
        for (unsigned char key : keys) {
            SCOPED_TRACE(std::string("key '") + static_cast<char>(key) + "' (" +
                         std::to_string(key) + ")");
            // Needed for every key and not just for every row: without it the capital L would
            // start from letterbox 1 and end at 2.
            startFromDefaults();
            if (c.prepare) c.prepare();
            // Taken after prepare, so that the changes made by the preparation are not mistaken
            // for side effects of the key.
            const std::vector<double> before = snapshot();
            press(key);
            const std::vector<double> after = snapshot();
            // Counts the probes matched by name. A misspelt name in the table matches none, and
            // the check after the loop then fails instead of passing unnoticed.
            int found = 0;
            for (size_t i = 0; i < after.size(); ++i) {
                if (strcmp(kProbes[i].name, c.changes) == 0) {
                    ++found;
                    EXPECT_EQ(after[i], c.expected) << kProbes[i].name;
                } else if (c.alsoChanges && strcmp(kProbes[i].name, c.alsoChanges) == 0) {
                    ++found;
                    EXPECT_EQ(after[i], c.alsoExpected) << kProbes[i].name;
                } else {
                    // Any probe the row does not name must keep its value, which catches a key
                    // that touches a neighbouring setting.
                    EXPECT_EQ(after[i], before[i]) << kProbes[i].name << " changed too";
                }
            }
            EXPECT_EQ(found, c.alsoChanges ? 2 : 1) << c.changes;
            if (c.message) {
                EXPECT_STREQ(g_text.message, c.message);
                // The clock stands at 20.0 s and a message lasts 3 seconds.
                EXPECT_DOUBLE_EQ(g_text.messageExpiry, 23.0);
            } else {
                // A key without an answer must leave both the marker text and the zero expiry as
                // they were.
                EXPECT_STREQ(g_text.message, kNoMessage);
                EXPECT_EQ(g_text.messageExpiry, 0.0);
            }
        }
    }
}

TEST_F(KeyboardTest, UnlistedKeysDoNothing) {
    // Besides unused digits, letters and signs, the list has control codes and 200, a value beyond
    // ASCII that a signed char could not hold.
    const unsigned char keys[] = {'8', '9', '0', 'a', 'Z', 'q', '#', '*', '\t', '\r', 8, 127, 200};
    for (unsigned char key : keys) {
        // Taken anew for each key; no reset is needed between keys because none of them may change
        // anything.
        const std::vector<double> before = snapshot();
        press(key);
        EXPECT_EQ(snapshot(), before) << "key " << int(key);
        EXPECT_STREQ(g_text.message, kNoMessage) << "key " << int(key);
        EXPECT_EQ(g_text.messageExpiry, 0.0) << "key " << int(key);
    }
}

TEST_F(KeyboardTest, LetterboxBouncesBetweenZeroAndSix) {
    // Both ends, 6 and 0, appear once per swing, so the value turns round without a repeated
    // press. The last 1 shows that the climb starts again.
    const int bounce[] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 1};
    for (int expected : bounce) {
        press('l');
        EXPECT_EQ(g_settings.letterbox, expected);
        EXPECT_EQ(g_text.message, "Letterbox: " + std::to_string(expected));
    }
    // Into the way down, then a reset: the next press starts again at 1.
    for (int i = 0; i < 7; ++i) press('L');
    ASSERT_EQ(g_settings.letterbox, 4);
    // The sign carries the direction: a step of -4 is letterbox 4 on the way down.
    ASSERT_EQ(g_letterboxStep, -4);
    resetSettings();
    // Carrying on from step -4 would give 3 on the next press. The full sequence from 1 is
    // expected instead, although a reset leaves the step variable itself alone.
    for (int expected : bounce) {
        press('l');
        EXPECT_EQ(g_settings.letterbox, expected) << "after the reset";
    }
}

TEST_F(KeyboardTest, FieldOfViewStepsByTwoWithin4And178) {
    // From 50, 64 steps of 2 reach exactly 178.
    for (int i = 0; i < 64; ++i) press(',');
    EXPECT_EQ(g_settings.fieldOfView, 178);
    // At the limit the key still answers with its message but no longer moves the value.
    press(',');
    EXPECT_EQ(g_settings.fieldOfView, 178);
    EXPECT_STREQ(g_text.message, "FOV: 178 Degrees\n");
    // 178 - 87 * 2 = 4, the lower limit.
    for (int i = 0; i < 87; ++i) press('.');
    EXPECT_EQ(g_settings.fieldOfView, 4);
    press('.');
    EXPECT_EQ(g_settings.fieldOfView, 4);
    EXPECT_STREQ(g_text.message, "FOV:   4 Degrees\n");
    // One step back gives 6 at once, so the presses spent at the limit were not stored up.
    press(',');
    EXPECT_EQ(g_settings.fieldOfView, 6);
}

TEST_F(KeyboardTest, TessellationStaysWithin3And40) {
    // The default is already the maximum, so this press must leave it at 40.
    press('>');
    EXPECT_EQ(g_settings.tessellation, 40);
    EXPECT_STREQ(g_text.message, "Tesselation: 40\n");
    // 40 - 37 = 3, the lower limit.
    for (int i = 0; i < 37; ++i) press('<');
    EXPECT_EQ(g_settings.tessellation, 3);
    press('<');
    EXPECT_EQ(g_settings.tessellation, 3);
    EXPECT_STREQ(g_text.message, "Tesselation: 3\n");
    press('>');
    EXPECT_EQ(g_settings.tessellation, 4);
}

TEST_F(KeyboardTest, OptionCycleStartsWithNoOptionsAfterAReset) {
    // The default option is 2, so the first press wraps to 0, and the fourth press comes back
    // there.
    const char* cycle[] = {"No Options", "Option 1/2: Cloud", "Option 2/2: Random Color Cloud",
                           "No Options"};
    for (int round = 0; round < 2; ++round) {
        for (const char* expected : cycle) {
            // A colour no option expects, set before each press, so the check below shows whether
            // that press itself made the clear colour opaque black.
            glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
            press(round == 0 ? 'o' : 'O');
            EXPECT_STREQ(g_text.message, expected);
            GLfloat clear[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            const bool black = clear[0] == 0 && clear[1] == 0 && clear[2] == 0 && clear[3] == 1;
            // Both directions are tested: the colour must be opaque black for No Options and must
            // not be for the two cloud options.
            EXPECT_EQ(black, strcmp(expected, "No Options") == 0) << expected;
        }
        // Returns to the default option, so the second round, with the capital letter, meets the
        // same sequence.
        press('r');
    }
}

TEST_F(KeyboardTest, HashCounterWrapsAfterFifteen) {
    // Fifteen presses from 0 reach 15; the sixteenth, below, wraps to 0.
    for (int i = 1; i <= 15; ++i) press('n');
    EXPECT_STREQ(g_text.message, "# : 15");
    press('N');
    EXPECT_EQ(g_hashCounter, 0);
    // A reset leaves the counter alone.
    press('n');
    press('r');
    // The counter went from 0 to 1 before the reset, so this press gives 2; a cleared counter
    // would give 1.
    press('n');
    EXPECT_STREQ(g_text.message, "# : 2");
}

TEST_F(KeyboardTest, AStepDownAndUpLeavesSpeedsJustShortOfTheirValue) {
    // Holds a pointer to the live setting, so the value is read after both presses.
    struct Pair {
        char down, up;
        float* value;
        float expected;
    };
    // The factors are not exact inverses: 0.9 * 1.111111 falls just under 1, and 0.95 * 1.055555
    // gives about 1.00278.
    const Pair pairs[] = {
        {'-', '=', &g_settings.rotateSpeed, 0.999999881f},
        {'_', '+', &g_settings.movementSpeed, 0.999999881f},
        {'(', ')', &g_settings.lightRotateSpeed, 0.999999881f},
        {'[', ']', &g_settings.objectSize, 1.00277722f},
    };
    for (const Pair& p : pairs) {
        press(p.down);
        press(p.up);
        // Exact equality pins the float arithmetic: changing a factor, or computing in another
        // precision, can alter the last digits.
        EXPECT_EQ(*p.value, p.expected) << p.down << p.up;
        EXPECT_NE(*p.value, 1.0f) << p.down << p.up;
    }
}

TEST_F(KeyboardTest, FullScreenKeyTogglesA512PixelWindowAndTheCamera) {
    press('f');
    EXPECT_EQ(g_fullScreen, 0);
    EXPECT_EQ(g_settings.cameraMode, 0);
    // The window system resizes the window some time after the request, so events are pumped until
    // the width arrives. The limit of 500 rounds turns a resize that never comes into a failed
    // check instead of an endless loop.
    for (int i = 0; i < 500 && glutGet(GLUT_WINDOW_WIDTH) != 512; ++i) testgl::pumpEvents();
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 512);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 512);
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_LEFT_ARROW);
    // v can change the camera afterwards in either mode.
    press('v');
    EXPECT_EQ(g_settings.cameraMode, 1);
    press('F');
    EXPECT_EQ(g_fullScreen, 1);
    EXPECT_EQ(g_settings.cameraMode, 1);
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_NONE);
    press('v');
    EXPECT_EQ(g_settings.cameraMode, 0);
    EXPECT_STREQ(g_text.message, "Camera 1: Auto");
}

TEST_F(KeyboardTest, HidingHelpClearsTheBuffersOnlyWhileClearingIsOn) {
    struct HelpCase {
        int helpBefore, clearEachFrame;
        bool cleared;
    };
    // Hiding help with clearing on wipes the picture; showing help does not, and neither does
    // hiding it with clearing off.
    const HelpCase cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    const int x = 500, y = 400;
    for (const HelpCase& c : cases) {
        // Fills the window with red and then makes black the clear colour, so a clear done by the
        // key turns the red channel from 255 to 0.
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        g_helpShown = c.helpBefore;
        g_settings.clearEachFrame = c.clearEachFrame;
        press('?');
        EXPECT_EQ(g_helpShown, 1 - c.helpBefore);
        EXPECT_EQ(testgl::pixelAt(x, y).r, c.cleared ? 0 : 255)
            << "help " << c.helpBefore << " clearing " << c.clearEachFrame;
    }
}

TEST_F(KeyboardTest, ResetRandomizesTheOscillatorsAndKeepsWhatItShould) {
    // Random phases are never negative, so -1 marks a channel that was not drawn again. Channel 0
    // is left out because randomising spares it.
    for (int i = 1; i < kOscillatorCount; ++i) g_oscPhase[i] = -1.0;
    g_helpShown = 1;
    g_fullScreen = 0;
    g_particles.particleLimit = 80;
    // Values that differ from the defaults, so that both a reset and a value left alone can be
    // told apart afterwards.
    g_letterboxStep = 3;
    g_settings.letterbox = 3;
    g_settings.objectSize = 0.5f;
    g_cameraPaused = 1;
    press('r');
    EXPECT_STREQ(g_text.message, "Reset");
    EXPECT_EQ(g_settings.objectSize, 1.0f);
    EXPECT_EQ(g_settings.letterbox, 0);
    EXPECT_EQ(g_cameraPaused, 0);
    int changed = 0;
    for (int i = 1; i < kOscillatorCount; ++i) changed += g_oscPhase[i] != -1.0;
    // Channels 1 to kOscillatorCount - 1 must all have received a new phase.
    EXPECT_EQ(changed, kOscillatorCount - 1);
    EXPECT_EQ(g_helpShown, 1);
    EXPECT_EQ(g_fullScreen, 0);
    EXPECT_EQ(g_particles.particleLimit, 80);
    // The step keeps its 3 even though the letterbox setting it belongs to has gone back to 0.
    EXPECT_EQ(g_letterboxStep, 3);
}

}  // namespace
