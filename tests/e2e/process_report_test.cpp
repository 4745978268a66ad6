// What the messages read of a process that a test gave up waiting on: its
// state letter as it sleeps, stops and ends, the file it holds open, the
// members of its process group (a window manager under dbus-run-session),
// and the end of a log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/scratch_folders.h"
#include "process_report.h"

namespace e2e {
namespace {
namespace fs = std::filesystem;

constexpr double kWaitSeconds = 10.0;

// Polls until the condition holds or kWaitSeconds have passed.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class ProcessReport : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = scratch::makeFolder(fs::temp_directory_path(), "pyrelux-report-");
        ASSERT_FALSE(folder_.empty());
        font_ = folder_ + "/DejaVuSans.ttf";
        std::ofstream(font_) << "not a font";
    }
    void TearDown() override {
        for (pid_t pid : children_) {
            kill(-pid, SIGKILL);  // the group: a grandchild too
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        scratch::removeFolder(folder_);
    }

    // A child in a process group of its own, holding the file open and
    // sleeping; with a grandchild in the same group when asked.
    pid_t startSleeper(bool withChild) {
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            if (withChild && fork() == 0) {
                while (true) pause();
            }
            if (open(font_.c_str(), O_RDONLY) < 0) _exit(1);
            while (true) pause();
        }
        children_.push_back(pid);
        return pid;
    }

    std::string folder_, font_;
    std::vector<pid_t> children_;
};

TEST_F(ProcessReport, SaysTheStateAndTheOpenFilesOfASleepingThenStoppedProcessAndItsEnd) {
    const pid_t pid = startSleeper(false);
    ASSERT_TRUE(eventually([&] { return describeProcess(pid).find(font_) != std::string::npos; }))
        << describeProcess(pid);
    ASSERT_TRUE(eventually([&] { return processState(pid) == "S (sleeping)"; })) << processState(pid);
    const std::string sleeping = describeProcess(pid);
    EXPECT_NE(sleeping.find("(" + std::to_string(pid) + "): state S (sleeping), "), std::string::npos) << sleeping;
    EXPECT_NE(sleeping.find(" s of CPU"), std::string::npos) << sleeping;
    EXPECT_FALSE(kernelWait(pid).empty());

    kill(pid, SIGSTOP);
    ASSERT_TRUE(eventually([&] { return processState(pid).rfind("t", 0) == 0 || processState(pid).rfind("T", 0) == 0; }))
        << processState(pid);
    EXPECT_NE(describeProcess(pid).find("state T (stopped)"), std::string::npos) << describeProcess(pid);

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    children_.clear();
    EXPECT_EQ(describeProcess(pid), "process " + std::to_string(pid) + " has ended");
    EXPECT_TRUE(openFiles(pid).empty());
}

TEST_F(ProcessReport, ListsAProcessGroupLeaderFirstWithTheProcessItStarted) {
    const pid_t leader = startSleeper(true);
    ASSERT_TRUE(eventually([&] { return processGroupMembers(leader).size() == 2; }))
        << processGroupMembers(leader).size() << " members";
    const std::vector<pid_t> members = processGroupMembers(leader);
    EXPECT_EQ(members.front(), leader);
    EXPECT_NE(members.back(), getpid());
    EXPECT_TRUE(processGroupMembers(getpid() + 0x7fff0000).empty());
}

struct TailCase {
    const char* text;
    int lines;
    const char* tail;
};

TEST(FileTail, GivesTheLastLinesWithOrWithoutAClosingNewline) {
    const TailCase cases[] = {
        {"", 3, ""},
        {"a\nb\nc\n", 2, "b\nc\n"},
        {"a\nb\nc", 2, "b\nc"},
        {"a\nb\n", 5, "a\nb\n"},
        {"\n\nlast\n", 1, "last\n"},
    };
    const std::string folder = scratch::makeFolder(fs::temp_directory_path(), "pyrelux-tail-");
    for (const TailCase& c : cases) {
        const std::string path = folder + "/log";
        std::ofstream(path) << c.text;
        EXPECT_EQ(fileTail(path, c.lines), c.tail) << "last " << c.lines << " of \"" << c.text << "\"";
        EXPECT_EQ(fileHasContent(path), *c.text != '\0');
        EXPECT_EQ(fileMention(path), *c.text ? "see " + path : "log is empty");
    }
    EXPECT_EQ(fileMention(folder + "/never"), "no never was written");
    scratch::removeFolder(folder);
}

}  // namespace
}  // namespace e2e
