// Reading a failed session's log and looking up its programs on PATH.
#include "session_diagnosis.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "child_command.h"
#include "process_report.h"

namespace e2e {
namespace {

constexpr const char* kInstallHint = "bash tools/install_packages.sh test installs the desktops";
constexpr const char* kSessionBus = "dbus-run-session";
constexpr const char* kXWayland = "Xwayland";

// A cause of a failed start, and the text of its log line. wlroots'
// XWayland (sway, cage) tries the display numbers 0 to 32 only; with more
// X servers than that on the machine it has none left.
struct KnownCause {
    // Looked for anywhere within a log line, with case counting.
    const char* logText;
    const char* words;
};
constexpr KnownCause kKnownCauses[] = {
    {"No display available", "no free X display number"},
};

// An empty folder means the current directory, as it does in PATH, so "" and "sway" are tried as
// "./sway".
bool executableIn(const std::string& folder, const std::string& name) {
    const std::string path = (folder.empty() ? "." : folder) + "/" + name;
    return access(path.c_str(), X_OK) == 0;
}

bool onSearchPath(const std::string& name, const std::string& searchPath) {
    std::istringstream folders(searchPath);
    std::string folder;
    // Splitting "/usr/bin::/bin" at the colons yields "/usr/bin", "" and "/bin"; an empty
    // searchPath yields no folder, so nothing is found on it.
    while (std::getline(folders, folder, ':')) {
        if (executableIn(folder, name)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> desktopPrograms(const DesktopTraits& traits) {
    std::vector<std::string> programs;
    const std::vector<std::string>& command = traits.command;
    if (!command.empty()) programs.push_back(command[0]);
    if (!command.empty() && command[0] == kSessionBus) {
        // The program to run is the word after the first "--": {"dbus-run-session", "--",
        // "mutter"} adds "mutter". The bound on i + 1 keeps the read inside the command when "--"
        // is its last word.
        for (size_t i = 1; i + 1 < command.size(); ++i) {
            if (command[i] == "--") {
                programs.push_back(command[i + 1]);
                break;
            }
        }
    }
    if (traits.wayland) programs.push_back(kXWayland);
    return programs;
}

std::vector<std::string> missingPrograms(const DesktopTraits& traits, const std::string& searchPath) {
    std::vector<std::string> missing;
    for (const std::string& program : desktopPrograms(traits)) {
        if (!onSearchPath(program, searchPath)) missing.push_back(program);
    }
    return missing;
}

std::string causeInLog(const std::string& logText) {
    std::istringstream lines(logText);
    std::string line;
    while (std::getline(lines, line)) {
        for (const KnownCause& cause : kKnownCauses) {
            // The earliest matching line of the log wins, and it is quoted whole so that the
            // reader sees the log's own words.
            if (line.find(cause.logText) != std::string::npos) return std::string(cause.words) + " (\"" + line + "\")";
        }
    }
    return "";
}

// Each part starts with "; ", since the result continues a message that the caller has begun. The
// log's mention is added in every case, so the result is never empty.
std::string sessionFailureReason(const DesktopTraits& traits, const std::string& logFile,
                                 const std::string& searchPath) {
    std::string reason;
    const std::string cause = causeInLog(readFile(logFile));
    if (!cause.empty()) reason += "; " + cause;
    const std::vector<std::string> missing = missingPrograms(traits, searchPath);
    if (!missing.empty()) {
        reason += "; not on PATH:";
        for (const std::string& program : missing) reason += " " + program;
        reason += std::string(" (") + kInstallHint + ")";
    }
    return reason + "; " + fileMention(logFile);
}

std::string searchPathOfTest() {
    const char* path = std::getenv("PATH");
    // getenv gives null for an unset PATH, and a std::string must not be built from null.
    return path ? path : "";
}

}  // namespace e2e
