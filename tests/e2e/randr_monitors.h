// RandR monitors on a test's X server: one wide screen split into monitors
// with xrandr --setmonitor, as a desktop with two displays side by side
// presents itself to programs and window managers.
#pragma once
#include <string>
#include <vector>

namespace e2e {

struct Monitor {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

// Defines the monitors in this order. The first takes the server's one
// output, so that no monitor of the whole screen is left beside them.
bool defineMonitors(const std::string& display, const std::vector<Monitor>& monitors);

// The server's monitors as xrandr --listmonitors reports them.
std::vector<Monitor> listMonitors(const std::string& display);

}  // namespace e2e
