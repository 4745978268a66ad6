// pyrelux_screenshot: renders one chosen moment of the demo on a fixed
// clock and writes it as a PNG; the same arguments give the same bytes.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/window.h"
#include "tools/screenshot/demo_run.h"
#include "tools/screenshot/png_writer.h"
#include "tools/screenshot/screenshot_args.h"
#include "ui/keyboard.h"

namespace {

constexpr int kBytesPerPixel = 3;

// The back buffer as RGB bytes, the top row first (GL gives the bottom first).
std::vector<uint8_t> readBackBuffer(int width, int height) {
    const size_t stride = static_cast<size_t>(width) * kBytesPerPixel;
    std::vector<uint8_t> bottomFirst(stride * height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomFirst.data());
    std::vector<uint8_t> topFirst(bottomFirst.size());
    for (int row = 0; row < height; ++row) {
        const uint8_t* from = bottomFirst.data() + stride * (height - 1 - row);
        std::copy(from, from + stride, topFirst.begin() + stride * row);
    }
    return topFirst;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotArgs args;
    std::string error;
    if (!parseScreenshotArgs(argc, argv, args, error)) {
        std::fprintf(stderr, "pyrelux_screenshot: %s\n%s", error.c_str(), screenshotUsage());
        return 2;
    }
    demorun::openWindow(args.width, args.height);
    if (!demorun::startDemo(args.width, args.height)) {
        std::fprintf(stderr, "pyrelux_screenshot: the window did not reach %dx%d\n", args.width,
                     args.height);
        return 1;
    }
    for (unsigned char key : args.keys) onKeyboard(key, 0, 0);
    demorun::settleWindow();

    const uint32_t lastMs = demorun::runFrames(demorun::kStartMs, args.timeMs, args.stepMs);
    demorun::renderAt(args.timeMs > lastMs ? args.timeMs : lastMs);
    // The size the frame was drawn at; a key such as f may have changed it.
    const int width = g_windowWidth;
    const int height = g_windowHeight;
    const std::vector<uint8_t> rgb = readBackBuffer(width, height);
    glutSwapBuffers();

    if (!writePng(args.outPath.c_str(), width, height, rgb)) {
        std::fprintf(stderr, "pyrelux_screenshot: cannot write %s\n", args.outPath.c_str());
        return 1;
    }
    return 0;
}
