// A real GL context for tests: one freeglut window per test program on the
// X server in DISPLAY (Xvfb with Mesa's software renderer in CI), and a
// fixture that puts the commonly touched GL state back between tests.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace testgl {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;

// Creates the window once; later calls do nothing. Returns its GLUT id.
int ensureWindow();
// Lets freeglut handle pending window-system events.
void pumpEvents();
// Runs GLUT's loop for ms milliseconds, a pass a millisecond or so;
// afterEachPass runs after every pass with the milliseconds since the start.
void runLoopFor(int ms, const std::function<void(int)>& afterEachPass);
// Resizes the window and waits until GLUT reports the new size.
bool resizeWindow(int width, int height);
// RGBA bytes of a rectangle, bottom row first (as glReadPixels gives them).
std::vector<uint8_t> readPixels(int x, int y, int width, int height);
// Colour of one pixel, x from the left, y from the bottom.
struct Rgba { int r, g, b, a; };
Rgba pixelAt(int x, int y);
// Drains glGetError so that a test starts with no pending error.
void clearGlErrors();
// Where the X server has the pointer, in pixels from the window's top-left
// corner as GLUT counts them. Asked on GLUT's own connection, so that a
// pointer warp sent before is already done. False if the query fails.
struct PointerSpot { int x, y; };
bool pointerInWindow(PointerSpot* spot);

// Holds the X server for this program alone while it lives. The pointer is
// the server's, shared by every test program on it; tests that move it and
// read it back hold the server, so that another program's warp cannot land
// in between.
class ServerGrab {
public:
    ServerGrab();
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;
};

// Base fixture for tests that draw: window at 1024 x 768, default GL state
// for the switches the program touches, identity matrices, cleared buffers.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace testgl
