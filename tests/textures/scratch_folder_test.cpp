// The image tests' scratch folders go away however the test program ends:
// by exit() without destructors (as freeglut ends a program that loses its
// display), by a signal, and, after a kill no program can see, at the next
// program's first folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/textures/bmp_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string readLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Death tests here re-run the test program for the child, which makes a
// folder of its own for the report: the parent's report path reaches it
// through the environment.
constexpr const char* kReportVariable = "PYRELUX_SCRATCH_TEST_REPORT";

std::string reportPath(const bmpfix::ScratchFolder& own) {
    const char* inherited = std::getenv(kReportVariable);
    const std::string report = inherited ? inherited : own.file("report");
    setenv(kReportVariable, report.c_str(), 1);
    return report;
}

// In a death test's child: a folder whose owner never runs its destructor,
// its path written to report; then the child ends by `end`.
template <typename End>
void leakFolderThen(const std::string& report, End end) {
    auto* leaked = new bmpfix::ScratchFolder;
    bmpfix::writeFile(leaked->file("picture.bmp"), bmpfix::Image(2).bytes);
    std::ofstream(report) << leaked->path << "\n";
    end();
}

TEST(ScratchFolderDeathTest, GoesAwayWhenTheProgramExitsWithoutDestructors) {
    bmpfix::ScratchFolder own;
    const std::string report = reportPath(own);
    EXPECT_EXIT(leakFolderThen(report, [] { std::exit(1); }), testing::ExitedWithCode(1), "");
    const std::string left = readLine(report);
    ASSERT_FALSE(left.empty()) << "the child wrote no folder";
    EXPECT_FALSE(fs::exists(left)) << left << " outlived its program's exit";
    EXPECT_TRUE(fs::exists(own.path)) << "the child removed its parent's folder";
    unsetenv(kReportVariable);
}

TEST(ScratchFolderDeathTest, GoesAwayWhenTheProgramIsEndedBySignal) {
    bmpfix::ScratchFolder own;
    const std::string report = reportPath(own);
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(leakFolderThen(report, [signal] { std::raise(signal); }), testing::KilledBySignal(signal), "");
        const std::string left = readLine(report);
        ASSERT_FALSE(left.empty()) << "the child wrote no folder";
        EXPECT_FALSE(fs::exists(left)) << left << " outlived signal " << signal;
    }
    EXPECT_TRUE(fs::exists(own.path));
    unsetenv(kReportVariable);
}

// The id of a process that has ended and been reaped: a forked copy of this
// one that exits as a program does, running the removal at exit.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) std::exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(ScratchFolder, RemovesTheFoldersOfProgramsKilledOutrightAndKeepsThoseOfLivingOnes) {
    bmpfix::ScratchFolder own;
    const fs::path temp = fs::temp_directory_path();
    const fs::path orphan = temp / ("pyrelux-tex-" + std::to_string(endedProcess()) + "-killed");
    const fs::path living = temp / ("pyrelux-tex-" + std::to_string(getppid()) + "-living");
    fs::create_directories(orphan / "inner");
    fs::create_directories(living);
    {
        bmpfix::ScratchFolder next;
        ASSERT_FALSE(next.path.empty());
    }
    EXPECT_FALSE(fs::exists(orphan)) << "the folder of an ended program is still there";
    EXPECT_TRUE(fs::exists(living)) << "the folder of a living program was removed";
    EXPECT_TRUE(fs::exists(own.path)) << "a forked copy's exit removed this program's folder";
    fs::remove_all(orphan);
    fs::remove_all(living);
}

}  // namespace
