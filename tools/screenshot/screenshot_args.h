// The screenshot tool's command line: which moment to render, at what size,
// after which keys, and where to write the picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScreenshotArgs {
    uint32_t timeMs = 6500;        // clock reading of the captured frame
    uint32_t stepMs = 16;          // clock advance between driven frames
    int width = 1024;
    int height = 768;
    std::vector<unsigned char> keys;  // handed to the keyboard command in order
    std::string outPath;
};

// Fills args from argv[1..argc-1]. On a bad or missing argument returns
// false with a one-line reason in error.
bool parseScreenshotArgs(int argc, const char* const* argv, ScreenshotArgs& args,
                         std::string& error);
// The usage text printed on a bad command line.
const char* screenshotUsage();
