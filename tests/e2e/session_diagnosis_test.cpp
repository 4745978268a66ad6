// The reason a failed session's message gives, from a small log of the
// session and a PATH of the test's own: the cause the log names (XWayland
// without a free display number), the install command only for a program
// that is really missing, and the log named only when it holds something.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../support/scratch_folders.h"
#include "session_diagnosis.h"

namespace e2e {
namespace {
namespace fs = std::filesystem;

// wlroots' line when XWayland finds every display number from 0 to 32 taken.
constexpr const char* kNoDisplayLog =
    "00:00:00.004 [INFO] [sway/main.c:324] Starting sway version 1.7\n"
    "00:00:00.120 [ERROR] [xwayland/server.c:310] No display available in the first 33\n"
    "00:00:00.121 [ERROR] [sway/server.c:152] Failed to start Xwayland\n";
constexpr const char* kOtherLog = "00:00:00.004 [INFO] [sway/main.c:324] Starting sway version 1.7\n";

struct ReasonCase {
    const char* name;
    Desktop desktop;
    const char* log;
    // Executable files in the PATH's one folder; notExecutable is there
    // without the execute bits.
    std::vector<std::string> onPath;
    const char* notExecutable;
    // What the reason must say, and what it must not.
    std::vector<std::string> says;
    std::vector<std::string> neverSays;
};

const char* const kInstallCommand = "bash tools/install_packages.sh test";

const ReasonCase kCases[] = {
    {"SwayWithoutAFreeDisplay", Desktop::Sway, kNoDisplayLog, {"sway", "Xwayland"}, "",
     {"no free X display number", "No display available in the first 33", "see "},
     {kInstallCommand, "not on PATH"}},
    {"SwayMissing", Desktop::Sway, "", {"Xwayland"}, "",
     {"not on PATH: sway (", kInstallCommand, "compositor.log is empty"}, {"no free X display number", "see "}},
    {"SwayNotExecutable", Desktop::Sway, kOtherLog, {"Xwayland"}, "sway",
     {"not on PATH: sway (", kInstallCommand, "see "}, {"no free X display number"}},
    {"MutterWithoutXWayland", Desktop::MutterWayland, kOtherLog, {"dbus-run-session", "mutter"}, "",
     {"not on PATH: Xwayland (", kInstallCommand}, {"mutter ("}},
    // The program dbus-run-session starts is looked up, not only the bus.
    {"MutterX11Missing", Desktop::MutterX11, "", {"dbus-run-session"}, "",
     {"not on PATH: mutter (", kInstallCommand}, {"dbus-run-session ("}},
    {"OpenboxPresentWithAnEmptyLog", Desktop::Openbox, "", {"openbox"}, "", {"compositor.log is empty"},
     {kInstallCommand, "not on PATH", "no free X display number", "see "}},
};

void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

class SessionFailureReason : public ::testing::TestWithParam<ReasonCase> {
protected:
    void SetUp() override { folder_ = scratch::makeFolder(fs::temp_directory_path(), "pyrelux-diagnosis-"); }
    void TearDown() override { scratch::removeFolder(folder_); }

    void addProgram(const std::string& name, mode_t mode) {
        const std::string path = folder_ + "/bin/" + name;
        std::ofstream(path) << "#!/bin/sh\n";
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    }

    std::string folder_;
};

TEST_P(SessionFailureReason, NamesTheLogsCauseAndOnlyProgramsReallyMissing) {
    const ReasonCase& c = GetParam();
    ASSERT_FALSE(folder_.empty());
    fs::create_directories(folder_ + "/bin");
    for (const std::string& program : c.onPath) addProgram(program, 0755);
    if (*c.notExecutable) addProgram(c.notExecutable, 0644);
    const std::string log = folder_ + "/compositor.log";
    std::ofstream(log) << c.log;

    const std::string reason = sessionFailureReason(traitsOf(c.desktop), log, folder_ + "/bin");
    for (const std::string& text : c.says) EXPECT_NE(reason.find(text), std::string::npos) << text << " in: " << reason;
    for (const std::string& text : c.neverSays)
        EXPECT_EQ(reason.find(text), std::string::npos) << text << " in: " << reason;
    if (*c.log) {
        EXPECT_NE(reason.find("see " + log), std::string::npos) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, SessionFailureReason, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
