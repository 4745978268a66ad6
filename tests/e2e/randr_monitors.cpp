// Running xrandr against a test's server and reading its monitor list.
#include "randr_monitors.h"

#include <cstdio>
#include <sstream>

#include "child_command.h"
#include "demo_process.h"

namespace e2e {
namespace {

constexpr double kXrandrTimeout = 10.0;
// The size in millimetres only matters for the dots per inch that a
// program might read: about 96, as on a common desktop monitor.
constexpr double kMillimetresPerPixel = 25.4 / 96.0;
// Xvfb's one output.
constexpr const char* kServerOutput = "screen";

// The form that --setmonitor takes, width/mm x height/mm + x + y without the spaces. The
// millimetres are cut to whole numbers: 1024 by 768 at the origin gives "1024/270x768/203+0+0".
std::string geometry(const Monitor& m) {
    const int widthMm = static_cast<int>(m.width * kMillimetresPerPixel);
    const int heightMm = static_cast<int>(m.height * kMillimetresPerPixel);
    return std::to_string(m.width) + "/" + std::to_string(widthMm) + "x" + std::to_string(m.height) + "/" +
           std::to_string(heightMm) + "+" + std::to_string(m.x) + "+" + std::to_string(m.y);
}

// The server is chosen by DISPLAY in the environment, so args holds just the request.
Command xrandr(const std::string& display, std::vector<std::string> args) {
    Command command;
    command.argv = {"xrandr"};
    command.argv.insert(command.argv.end(), args.begin(), args.end());
    command.env = {"DISPLAY=" + display};
    return command;
}

// One line of --listmonitors: " 0: +*left 1024/270x768/203+0+0  screen".
bool parseMonitorLine(const std::string& line, Monitor& m) {
    std::istringstream in(line);
    std::string index, name, geometryText;
    // The heading "Monitors: 2" also starts with a word ending in a colon, but it has no third
    // word and is refused here.
    if (!(in >> index >> name >> geometryText) || index.empty() || index.back() != ':') return false;
    while (!name.empty() && (name[0] == '+' || name[0] == '*')) name.erase(0, 1);
    int widthMm = 0, heightMm = 0;
    // All six numbers must be read; the millimetres are only stepped over. A refused line may
    // leave m partly filled, so the caller must drop it.
    if (std::sscanf(geometryText.c_str(), "%d/%dx%d/%d+%d+%d", &m.width, &widthMm, &m.height, &heightMm, &m.x,
                    &m.y) != 6)
        return false;
    m.name = name;
    return true;
}

}  // namespace

bool defineMonitors(const std::string& display, const std::vector<Monitor>& monitors) {
    for (size_t i = 0; i < monitors.size(); ++i) {
        // The one output goes to the first monitor and the others are defined without any. A
        // failure stops the loop, and the monitors defined before it stay.
        const std::string outputs = i == 0 ? kServerOutput : "none";
        if (!commandSucceeds(xrandr(display, {"--setmonitor", monitors[i].name, geometry(monitors[i]), outputs}),
                             kXrandrTimeout))
            return false;
    }
    return true;
}

std::vector<Monitor> listMonitors(const std::string& display) {
    // The display's first character, its colon, is dropped: ":99" writes monitors99.txt. An empty
    // display would make substr throw.
    const std::string listing = testOutputDir() + "/runs/monitors" + display.substr(1) + ".txt";
    Command command = xrandr(display, {"--listmonitors"});
    command.outputFile = listing;
    std::vector<Monitor> result;
    // A failed run gives an empty list, the same as a listing with no monitors.
    if (!commandSucceeds(command, kXrandrTimeout)) return result;
    std::istringstream lines(readFile(listing));
    std::string line;
    while (std::getline(lines, line)) {
        Monitor m;
        if (parseMonitorLine(line, m)) result.push_back(m);
    }
    return result;
}

}  // namespace e2e
