// A failing test's folder and message: tests of failing_probe.cpp that fail
// on purpose run as a child, and their folder must hold the state file (the
// focus, the program's /proc status, its frames) and the shots, before the
// program was killed; the message must name only what was kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "child_command.h"
#include "demo_process.h"
#include "process_report.h"

namespace e2e {
namespace {
namespace fs = std::filesystem;

constexpr double kProbeTimeout = 120.0;

struct ProbeCase {
    const char* name;
    const char* filter;  // the probe's test, as --gtest_filter takes it
    const char* folder;  // its folder's name under failed/
    // What the focus line must say: a pattern of its value.
    const char* focus;
    bool programRan;
};

const ProbeCase kProbes[] = {
    // Xvfb's focus without a window manager, as no one set it.
    {"BareServer", "Desktop/FailingOnPurpose.AfterAShotOfTheRunningProgram/Bare",
     "Desktop_FailingOnPurpose.AfterAShotOfTheRunningProgram_Bare", "PointerRoot", true},
    // openbox gives the new window the focus.
    {"Openbox", "Desktop/FailingOnPurpose.AfterAShotOfTheRunningProgram/Openbox",
     "Desktop_FailingOnPurpose.AfterAShotOfTheRunningProgram_Openbox", "0x[0-9a-f]+ \"Pyrelux\", .*", true},
    {"NothingStarted", "NothingStarted.FailsOnPurpose", "NothingStarted.FailsOnPurpose", "not known: no connection", false},
};

void PrintTo(const ProbeCase& probe, std::ostream* out) { *out << probe.filter; }

class FailureDump : public ::testing::TestWithParam<ProbeCase> {};

// The value of the state file's first line that starts with key.
std::string valueOf(const std::string& state, const std::string& key) {
    std::istringstream lines(state);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return "";
}

std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename());
    return names;
}

int shotsIn(const std::set<std::string>& names) {
    int shots = 0;
    for (const std::string& name : names) shots += fs::path(name).extension() == ".ppm";
    return shots;
}

TEST_P(FailureDump, KeepsTheStateAndShotsAndTheMessageNamesOnlyWhatWasKept) {
    const ProbeCase& probe = GetParam();
    const std::string dir = testOutputDir() + "/failed/" + probe.folder;
    std::error_code ec;
    fs::remove_all(dir, ec);
    Command command;
    command.argv = {FAILING_PROBE, std::string("--gtest_filter=") + probe.filter};
    command.folder = testOutputDir() + "/runs/" + probe.folder + ".probe";
    ASSERT_TRUE(prepareEmptyDir(command.folder));
    const CommandOutput run = runForOutput(command, kProbeTimeout);
    ASSERT_TRUE(run.status.has_value()) << "the probe did not end within " << kProbeTimeout << " s";
    EXPECT_NE(*run.status, 0) << "the probe's test should have failed:\n" << run.out;
    ASSERT_NE(run.out.find("failing on purpose"), std::string::npos)
        << "the probe failed otherwise than on purpose:\n" << run.out;

    const std::string state = readFile(dir + "/state.txt");
    ASSERT_FALSE(state.empty()) << "no state.txt in " << dir << "; the probe said:\n" << run.out;
    EXPECT_TRUE(std::regex_match(valueOf(state, "focus: "), std::regex(probe.focus))) << state;
    const std::set<std::string> kept = filesIn(dir);
    if (probe.programRan) {
        // Read from /proc before the program was killed.
        EXPECT_NE(state.find("\nName:\tpyrelux\n"), std::string::npos) << state;
        EXPECT_TRUE(std::regex_search(state, std::regex("\nState:\t[RSD] "))) << state;
        EXPECT_TRUE(std::regex_search(valueOf(state, "program: "), std::regex("^running, pyrelux \\(\\d+\\): state ")))
            << state;
        EXPECT_TRUE(std::regex_match(valueOf(state, "frames presented: "), std::regex("[1-9][0-9]*, .*"))) << state;
        EXPECT_TRUE(std::regex_search(valueOf(state, "program window: "), std::regex("\"Pyrelux\""))) << state;
        EXPECT_EQ(valueOf(state, "map state: "), "viewable") << state;
        EXPECT_TRUE(std::regex_search(state, std::regex("\nwindows on the server, in stacking order:\n(    .*\n)*"
                                                        "    0x[0-9a-f]+ \"Pyrelux\", [^\n]*, viewable\n")))
            << state;
        EXPECT_TRUE(kept.count("00_probe.ppm")) << "the test's own shot is missing from " << dir;
        EXPECT_GE(shotsIn(kept), 2) << "no shot taken at the failure in " << dir;
    } else {
        EXPECT_EQ(valueOf(state, "program: "), "not started") << state;
        EXPECT_EQ(shotsIn(kept), 0);
    }

    // The message names the folder and each file it holds, and no other.
    std::smatch message;
    ASSERT_TRUE(std::regex_search(run.out, message, std::regex("the failing run's state: (\\S+) \\(([^)]*)\\)")))
        << run.out;
    EXPECT_EQ(message[1].str(), dir);
    std::set<std::string> named;
    std::istringstream items(message[2].str());
    std::string item;
    int shotsSaid = 0;
    while (std::getline(items, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        std::smatch count;
        if (std::regex_match(item, count, std::regex("(\\d+) screenshots?")))
            shotsSaid = std::stoi(count[1]);
        else if (item != "no screenshot")
            named.insert(item);
    }
    EXPECT_EQ(shotsSaid, shotsIn(kept)) << message[0];
    for (const std::string& name : named) EXPECT_TRUE(fileHasContent(dir + "/" + name)) << name << " in " << message[0];
    for (const std::string& name : kept) {
        if (fs::path(name).extension() == ".ppm") continue;
        EXPECT_TRUE(named.count(name)) << name << " kept but not named";
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, FailureDump, ::testing::ValuesIn(kProbes),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
