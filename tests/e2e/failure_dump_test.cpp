// A failing test's folder and message: tests of failing_probe.cpp that fail
// on purpose run as a child, and their folder must hold the state file (the
// focus, the program's /proc status, its frames) and the shots, before the
// program was killed; the message must name only what was kept.
#include <gtest/gtest.h>

#include <filesystem>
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
    // What the focus line must say: the value, or with focusIsWindow the
    // name of the window it names by id.
    const char* focus;
    bool focusIsWindow;
    bool programRan;
};

const ProbeCase kProbes[] = {
    // Xvfb's focus without a window manager, as no one set it.
    {"BareServer", "Desktop/FailingOnPurpose.AfterAShotOfTheRunningProgram/Bare",
     "Desktop_FailingOnPurpose.AfterAShotOfTheRunningProgram_Bare", "PointerRoot", false, true},
    // openbox gives the new window the focus.
    {"Openbox", "Desktop/FailingOnPurpose.AfterAShotOfTheRunningProgram/Openbox",
     "Desktop_FailingOnPurpose.AfterAShotOfTheRunningProgram_Openbox", "Pyrelux", true, true},
    {"NothingStarted", "NothingStarted.FailsOnPurpose", "NothingStarted.FailsOnPurpose", "not known: no connection", false, false},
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

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "0x2a00002 "NAME", ..." as the dump gives a window.
bool namesWindow(const std::string& text, const std::string& name) {
    return startsWith(text, "0x") && contains(text, " \"" + name + "\", ");
}

// The lines under the heading, each without its four spaces of indent.
std::vector<std::string> listUnder(const std::string& state, const std::string& heading) {
    std::istringstream lines(state);
    std::string line;
    while (std::getline(lines, line) && line != heading) {
    }
    std::vector<std::string> items;
    while (std::getline(lines, line) && startsWith(line, "    ")) items.push_back(line.substr(4));
    return items;
}

// A whole number of at least 1 ahead of ", ".
bool countAhead(const std::string& text) {
    const size_t end = text.find(", ");
    return end != std::string::npos && end > 0 && text[0] != '0' &&
           text.find_first_not_of("0123456789") == end;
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
    const std::string focus = valueOf(state, "focus: ");
    EXPECT_TRUE(probe.focusIsWindow ? namesWindow(focus, probe.focus) : focus == probe.focus) << state;
    const std::set<std::string> kept = filesIn(dir);
    if (probe.programRan) {
        // Read from /proc before the program was killed.
        EXPECT_TRUE(contains(state, "\nName:\tpyrelux\n")) << state;
        const std::string letter = valueOf(state, "State:\t").substr(0, 1);
        EXPECT_TRUE(letter == "R" || letter == "S" || letter == "D") << state;
        const std::string program = valueOf(state, "program: ");
        EXPECT_TRUE(startsWith(program, "running, pyrelux (") && contains(program, "): state ")) << state;
        EXPECT_TRUE(countAhead(valueOf(state, "frames presented: "))) << state;
        EXPECT_TRUE(namesWindow(valueOf(state, "program window: "), "Pyrelux")) << state;
        EXPECT_EQ(valueOf(state, "map state: "), "viewable") << state;
        bool listed = false;
        for (const std::string& w : listUnder(state, "windows on the server, in stacking order:"))
            listed = listed || (namesWindow(w, "Pyrelux") && w.size() > 10 && w.substr(w.size() - 10) == ", viewable");
        EXPECT_TRUE(listed) << state;
        EXPECT_TRUE(kept.count("00_probe.ppm")) << "the test's own shot is missing from " << dir;
        EXPECT_GE(shotsIn(kept), 2) << "no shot taken at the failure in " << dir;
    } else {
        EXPECT_EQ(valueOf(state, "program: "), "not started") << state;
        EXPECT_EQ(shotsIn(kept), 0);
    }

    // The message names the folder and each file it holds, and no other.
    const std::string lead = "the failing run's state: ";
    const std::string message = valueOf(run.out, lead);
    ASSERT_FALSE(message.empty()) << run.out;
    const size_t open = message.find(" (");
    ASSERT_TRUE(open != std::string::npos && message.back() == ')') << message;
    EXPECT_EQ(message.substr(0, open), dir);
    std::set<std::string> named;
    std::istringstream items(message.substr(open + 2, message.size() - open - 3));
    std::string item;
    int shotsSaid = 0;
    while (std::getline(items, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        const size_t space = item.find(' ');
        const std::string unit = space == std::string::npos ? "" : item.substr(space);
        if (item == "no screenshot") continue;
        if (unit == " screenshot" || unit == " screenshots")
            shotsSaid = std::stoi(item.substr(0, space));
        else
            named.insert(item);
    }
    EXPECT_EQ(shotsSaid, shotsIn(kept)) << message;
    for (const std::string& name : named) EXPECT_TRUE(fileHasContent(dir + "/" + name)) << name << " in " << message;
    for (const std::string& name : kept) {
        if (fs::path(name).extension() == ".ppm") continue;
        EXPECT_TRUE(named.count(name)) << name << " kept but not named";
    }
    // The probe's failure is made on purpose: its folder, once judged, is no
    // failure of the run's to report. Kept when the judgement failed.
    if (!HasFailure()) fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Probes, FailureDump, ::testing::ValuesIn(kProbes),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
