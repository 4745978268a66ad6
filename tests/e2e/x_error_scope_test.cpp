// How far the program's forgiveness of X errors reaches. The one error that
// a gone window manager's check window gives (BadWindow from a property
// read) is forgiven while GLUT creates the window; any other error then, and
// the same error once the main loop runs, still ends the program with Xlib's
// message and status 1. The errors are made by a library preloaded into the
// program, on the program's own connection.
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "child_command.h"
#include "demo_fixture.h"
#include "window_mode.h"

namespace e2e {
namespace {

constexpr double kExitTimeout = 20.0;  // a fatal error comes during start-up
constexpr double kModeTimeout = 6.0;
constexpr int kFatalStatus = 1;

struct ErrorCase {
    const char* name;
    const char* at;    // "window": start-up, just after the window is created; "loop": main loop
    const char* kind;  // the failing request, as the preloaded library names it
    bool fatal;
    const char* error;    // in Xlib's message
    const char* request;  // in Xlib's message
};

const ErrorCase kCases[] = {
    {"GoneWindowPropertyAtStartIsForgiven", "window", "gone-window-property", false, "", ""},
    {"MissingAtomPropertyAtStartIsFatal", "window", "missing-atom-property", true, "BadAtom", "X_GetProperty"},
    {"GoneWindowAttributesAtStartAreFatal", "window", "gone-window-attributes", true, "BadWindow",
     "X_GetWindowAttributes"},
    {"GoneWindowPropertyInTheMainLoopIsFatal", "loop", "gone-window-property", true, "BadWindow", "X_GetProperty"},
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class XErrorScope : public DemoTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // A command that starts the program with the library preloaded. A
    // sanitizer build wants its own runtime first among the libraries; it is
    // told to accept the preloaded one.
    std::string writeInjectingCommand() {
        const std::string path = testOutputDir() + "/runs/XErrorScope_" + GetParam().name + ".sh";
        std::ofstream out(path);
        out << "#!/bin/sh\n"
            << "export LD_PRELOAD='" << X_ERROR_INJECTOR << "'\n"
            << "export E2E_X_ERROR_AT='" << GetParam().at << "' E2E_X_ERROR='" << GetParam().kind << "'\n"
            << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
            << "exec '" << demoBinaryPath() << "'\n";
        out.close();
        chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_P(XErrorScope, EndsTheProgramOnlyWhereItShould) {
    const ErrorCase& c = GetParam();
    const std::string command = writeInjectingCommand();
    if (!c.fatal) {
        Launch how;
        how.program = command;
        ASSERT_TRUE(launch(how)) << "the forgiven error stopped the start; see " << runDir_ << "/stderr.txt";
        EXPECT_TRUE(waitForWindowMode(client_, window_, Desktop::Bare, true, kModeTimeout))
            << describeWindow(client_, window_);
        waitUntilSinceWindow(kEscapeIgnoredUntil);
        auto exit = escapeAndTimeExit(kExitTimeout);
        ASSERT_TRUE(exit.has_value()) << "ESC did not end the program";
        EXPECT_EQ(exitCodeOf(exit->second), 0);
        EXPECT_EQ(readFile(runDir_ + "/stderr.txt"), "");
        return;
    }
    runDir_ = testOutputDir() + "/runs/XErrorScope_" + c.name;
    ASSERT_TRUE(prepareRunDir(runDir_));
    ASSERT_TRUE(server_.start());
    ASSERT_TRUE(demo_.start(runDir_, server_.displayName(), command));
    auto status = demo_.waitExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "the program went on after the error";
    EXPECT_EQ(exitCodeOf(*status), kFatalStatus);
    const std::string errors = readFile(runDir_ + "/stderr.txt");
    EXPECT_NE(errors.find("X Error of failed request"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.request), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Errors, XErrorScope, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
