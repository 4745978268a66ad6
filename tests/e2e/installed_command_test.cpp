// What the installed launcher does without opening a window, in both
// installed trees: it answers --help and --version itself, ends with the
// program's own status, is named by the menu entry by its full path, and
// says what is missing and to reinstall when its program or image folder
// has gone.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "child_command.h"
#include "demo_fixture.h"
#include "installed_trees.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr double kCommandTimeout = 20.0;

// Runs the command in folder with DISPLAY unset, so that only its
// arguments can name a display.
CommandOutput runWithoutDisplay(const std::vector<std::string>& argv, const std::string& folder) {
    Command command;
    command.argv = argv;
    command.folder = folder;
    command.unsetEnv = {"DISPLAY"};
    return runForOutput(command, kCommandTimeout);
}

class InstalledCommand : public ::testing::TestWithParam<InstallKind> {};

std::string installName(const ::testing::TestParamInfo<InstallKind>& info) { return kindName(info.param); }

TEST_P(InstalledCommand, AnswersHelpAndVersionItselfWithoutADisplay) {
    const Install install = installOf(GetParam());
    const std::string folder = scratchFolder("");
    CommandOutput version = runWithoutDisplay({install.launcher(), "--version"}, folder);
    ASSERT_TRUE(version.status);
    EXPECT_EQ(exitCodeOf(*version.status), 0) << version.err;
    EXPECT_EQ(version.out, "pyrelux " PYRELUX_VERSION "\n");

    CommandOutput help = runWithoutDisplay({install.launcher(), "--help"}, folder);
    ASSERT_TRUE(help.status);
    EXPECT_EQ(exitCodeOf(*help.status), 0) << help.err;
    EXPECT_NE(help.out.find("pyrelux(6)"), std::string::npos) << "--help does not name the manual page:\n" << help.out;
    EXPECT_NE(help.out.find("Esc"), std::string::npos) << "--help does not name Esc:\n" << help.out;
}

// A display number with no server: neither its socket file, nor its lock,
// nor an abstract socket of that name.
std::string deadDisplay() {
    const std::string sockets = readFile("/proc/net/unix");
    for (int n = 200; n < 1000; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
        if (sockets.find(socket + "\n") != std::string::npos) continue;
        return ":" + std::to_string(n);
    }
    return "";
}

TEST_P(InstalledCommand, EndsWithTheProgramsOwnStatusWhenTheDisplayDoesNotAnswer) {
    const Install install = installOf(GetParam());
    const std::string folder = scratchFolder("");
    const std::string dead = deadDisplay();
    ASSERT_FALSE(dead.empty()) << "no free display number";
    CommandOutput program = runWithoutDisplay({install.program(), "-display", dead}, folder);
    CommandOutput launcher = runWithoutDisplay({install.launcher(), "-display", dead}, folder);
    ASSERT_TRUE(program.status && launcher.status);
    EXPECT_NE(exitCodeOf(*program.status), 0) << "the program ended well without a display";
    EXPECT_EQ(exitCodeOf(*launcher.status), exitCodeOf(*program.status)) << "launcher said: " << launcher.err;
    // freeglut's own message naming the display, then a hint that a package
    // user can follow: no command of the source tree.
    const size_t freeglut = launcher.err.find("failed to open display '" + dead + "'");
    const size_t hint = launcher.err.find("ssh -X");
    ASSERT_NE(freeglut, std::string::npos) << "launcher said: " << launcher.err;
    EXPECT_NE(hint, std::string::npos) << "no hint after freeglut's message: " << launcher.err;
    EXPECT_GT(hint, freeglut) << "the hint came before freeglut's message: " << launcher.err;
    EXPECT_NE(launcher.err.find("desktop"), std::string::npos) << launcher.err;
    EXPECT_EQ(launcher.err.find("tools/"), std::string::npos) << "the hint names a command of the source tree";
}

// The command of a desktop entry's Exec value: the value's string escapes
// undone, then its first word unquoted, with %% standing for %.
std::string execCommandOf(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            text += next == 's' ? ' ' : next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            text += value[i];
        }
    }
    std::string word;
    if (!text.empty() && text[0] == '"') {
        for (size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            word += text[i];
        }
    } else {
        word = text.substr(0, text.find(' '));
    }
    for (size_t at = word.find("%%"); at != std::string::npos; at = word.find("%%", at + 1)) word.erase(at, 1);
    return word;
}

TEST_P(InstalledCommand, MenuEntryStartsTheInstalledCommandByItsFullPath) {
    const Install install = installOf(GetParam());
    std::ifstream entry(install.menuEntry());
    ASSERT_TRUE(entry) << "no menu entry " << install.menuEntry();
    std::string exec;
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    }
    // The path the command has once installed: for the package, under /usr,
    // where root's PATH does not look (it has no /usr/games).
    EXPECT_EQ(execCommandOf(exec), install.prefix + "/" + install.commandDir + "/pyrelux") << "Exec=" << exec;
}

INSTANTIATE_TEST_SUITE_P(EachInstall, InstalledCommand, ::testing::ValuesIn(installedKinds()), installName);

// ---- A damaged install: the launcher names what is missing.

enum class MissingPart { Program, ImageFolder };

struct DamageCase {
    InstallKind kind;
    MissingPart missing;
};

void PrintTo(const DamageCase& damage, std::ostream* out) {
    const bool program = damage.missing == MissingPart::Program;
    *out << kindName(damage.kind) << (program ? " without its program" : " without its images");
}

class DamagedInstall : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedInstall, LauncherSaysWhatIsMissingAndToReinstall) {
    std::string error;
    const Install copy = copyOfInstall(installOf(GetParam().kind), scratchFolder("") + "/tree", error);
    ASSERT_EQ(error, "");
    std::error_code ec;
    const bool programGone = GetParam().missing == MissingPart::Program;
    const std::string gone = programGone ? copy.program() : copy.images();
    ASSERT_GT(fs::remove_all(gone, ec), 0u) << "cannot remove " << gone;

    CommandOutput run = runWithoutDisplay({copy.launcher()}, fs::path(copy.root).parent_path().string());
    ASSERT_TRUE(run.status);
    EXPECT_EQ(exitCodeOf(*run.status), 1);
    const std::string named = programGone ? copy.programDir + "/pyrelux" : copy.imageDir;
    EXPECT_NE(run.err.find(named), std::string::npos) << "the message does not name " << named << ": " << run.err;
    EXPECT_NE(run.err.find("reinstall pyrelux"), std::string::npos) << "the message says: " << run.err;
}

std::string damageName(const ::testing::TestParamInfo<DamageCase>& info) {
    const bool program = info.param.missing == MissingPart::Program;
    return kindName(info.param.kind) + (program ? "WithoutProgram" : "WithoutImages");
}

std::vector<DamageCase> allDamageCases() {
    std::vector<DamageCase> cases;
    for (InstallKind kind : installedKinds()) {
        for (MissingPart missing : {MissingPart::Program, MissingPart::ImageFolder}) cases.push_back({kind, missing});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachInstall, DamagedInstall, ::testing::ValuesIn(allDamageCases()), damageName);

}  // namespace
}  // namespace e2e
