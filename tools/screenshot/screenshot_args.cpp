// Parsing the screenshot tool's options; kept apart from GL so that it can
// be tested alone.
#include "tools/screenshot/screenshot_args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr double kLongestSeconds = 3600.0 * 24.0;  // a day of demo time is plenty
constexpr int kLargestSide = 8192;                 // pixels
constexpr unsigned char kEscapeKey = 27;

// Takes seconds and yields whole milliseconds, rounded to nearest: "6.5" gives 6500. The text must
// be used up entirely, so an empty string or "6.5s" fails, and ms is then left untouched.
bool parseSeconds(const char* text, uint32_t& ms) {
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0') return false;
    // Written as a negated range test because "nan" parses as a number and fails both comparisons,
    // so it is rejected here along with negatives and infinity. The upper bound gives at most
    // 86400000 ms, which fits uint32_t.
    if (!(seconds >= 0.0 && seconds <= kLongestSeconds)) return false;
    ms = static_cast<uint32_t>(std::lround(seconds * kMsPerSecond));
    return true;
}

bool parseCount(const char* text, long lowest, long highest, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= lowest && value <= highest;
}

// Splits at the first 'x': "1024x768" becomes "1024" and "768", while "1024x768x2" fails because
// the second count stops at the next 'x'. Width and height are stored only once both parts pass.
bool parseSize(const char* text, int& width, int& height) {
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr) return false;
    const std::string widthText(text, cross);
    long w = 0;
    long h = 0;
    if (!parseCount(widthText.c_str(), 1, kLargestSide, w)) return false;
    if (!parseCount(cross + 1, 1, kLargestSide, h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// One character stands for itself; "esc" and "space" name the two keys
// that are awkward to pass through a shell.
bool parseKey(const char* text, unsigned char& key) {
    if (std::strcmp(text, "esc") == 0) {
        key = kEscapeKey;
    } else if (std::strcmp(text, "space") == 0) {
        key = ' ';
    } else if (std::strlen(text) == 1) {
        // Requires exactly one byte, so an empty value and a character encoded in several bytes
        // are both refused.
        key = static_cast<unsigned char>(text[0]);
    } else {
        return false;
    }
    return true;
}

}  // namespace

const char* screenshotUsage() {
    return "usage: pyrelux_screenshot --out FILE.png [--time SECONDS] [--size WIDTHxHEIGHT]\n"
           "                          [--step MS] [--key K]...\n"
           "  run in the folder that holds the demo's images; K is one character,\n"
           "  'esc' or 'space'; keys are pressed in order before the first frame\n";
}

// Walks the arguments as option and value pairs. A repeated option replaces the earlier value,
// except --key, which appends. Options ahead of a bad one are already stored, so args may be
// partly filled when this returns false.
bool parseScreenshotArgs(int argc, const char* const* argv, ScreenshotArgs& args,
                         std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Tested before the name is looked at, so an unknown option in last place is reported as
        // missing its value.
        if (i + 1 >= argc) {
            error = "missing value after " + option;
            return false;
        }
        const char* value = argv[++i];
        long count = 0;
        bool ok = true;
        if (option == "--time") {
            ok = parseSeconds(value, args.timeMs);
        } else if (option == "--out") {
            args.outPath = value;
            ok = !args.outPath.empty();
        } else if (option == "--size") {
            ok = parseSize(value, args.width, args.height);
        } else if (option == "--step") {
            ok = parseCount(value, 1, static_cast<long>(kMsPerSecond), count);
            args.stepMs = static_cast<uint32_t>(count);
        } else if (option == "--key") {
            unsigned char key = 0;
            ok = parseKey(value, key);
            if (ok) args.keys.push_back(key);
        } else {
            error = "unknown option " + option;
            return false;
        }
        if (!ok) {
            error = "bad value for " + option + ": " + value;
            return false;
        }
    }
    // Catches a command line without any --out; an empty --out value has already failed in the
    // loop.
    if (args.outPath.empty()) {
        error = "--out is required";
        return false;
    }
    return true;
}
