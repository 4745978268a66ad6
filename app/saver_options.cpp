// The program's own options, read before GLUT sees the arguments.
#include "app/saver_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// "--name" or "-name" for an option called name; the rest after the dashes.
const char* optionName(const char* argument) {
    if (argument[0] != '-') return nullptr;
    // Both "--fps" and "-fps" give "fps"; a lone "-" gives an empty name, which matches no option
    // and is kept.
    return argument[1] == '-' ? argument + 2 : argument + 1;
}

bool wholeNumber(const char* text, long low, long high, long* value) {
    if (text == nullptr || *text == '\0') return false;
    // strtol reports overflow through errno but never clears it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // A refused text leaves *value untouched, so a bad --delay keeps the default.
    if (errno != 0 || *end != '\0' || n < low || n > high) return false;
    *value = n;
    return true;
}

}  // namespace

unsigned long parseWindowId(const char* text) {
    if (text == nullptr || *text == '\0' || *text == '-' || *text == '+') return 0;
    errno = 0;
    char* end = nullptr;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // Base 10 is explicit, so "010" is ten, not octal eight; "0x1a" is read from "1a" as 26.
    const unsigned long id = std::strtoul(hex ? text + 2 : text, &end, hex ? 16 : 10);
    // A bare "0x" has no digits and leaves end on the terminator, so only the last test refuses
    // it.
    if (errno != 0 || *end != '\0' || end == (hex ? text + 2 : text)) return 0;
    return id;
}

SaverOptions takeSaverOptions(int* argc, char** argv) {
    SaverOptions o;
    // The write index for kept arguments; it never passes i, so nothing unread is overwritten.
    // From "prog --delay 500 -x", -x moves to slot 1 and argc becomes 2.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* name = optionName(argv[i]);
        const char* value = i + 1 < *argc ? argv[i + 1] : nullptr;
        if (name != nullptr && std::strcmp(name, "root") == 0) {
            o.root = true;
        } else if (name != nullptr && std::strcmp(name, "fps") == 0) {
            o.fps = true;
        } else if (name != nullptr && std::strcmp(name, "window-id") == 0) {
            o.windowId = parseWindowId(value);
            // Only the first error is kept; parsing goes on so that later options are still
            // removed.
            if (o.windowId == 0 && o.error.empty()) o.error = "--window-id needs the id of a window (0x... or decimal)";
            // The value is consumed even when refused, so it does not reach GLUT.
            if (value != nullptr) ++i;
        } else if (name != nullptr && std::strcmp(name, "delay") == 0) {
            if (!wholeNumber(value, 0, kMostDelayUs, &o.delayUs) && o.error.empty())
                o.error = "--delay needs a number of microseconds from 0 to 1000000";
            if (value != nullptr) ++i;
        } else if (name != nullptr && std::strcmp(name, "scale") == 0) {
            long scale = 0;
            if (wholeNumber(value, 1, kMostScaleOption, &scale)) {
                o.textScale = static_cast<int>(scale);
            } else if (o.error.empty()) {
                o.error = "--scale needs a whole number from 1 to 8";
            }
            if (value != nullptr) ++i;
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    argv[kept] = nullptr;
    return o;
}
