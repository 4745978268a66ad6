// The rules of the window's owner, run against a fake window system and a
// fake clock: for each sequence of events, the requests it made (each with
// the frames drawn since the mark "|") and the window at the end.
//
// Steps, separated by spaces:
//   start        the owner's start, for the window manager the case runs
//   f            the f key (full screen and the window in turn, from full)
//   .            a pass of GLUT's loop that draws a frame
//   ~            a pass that draws none (the window cannot be seen)
//   +N           N milliseconds, a pass every 10, with a frame while seen
//   hide, show   the window can no longer / again be seen
//   full:S       GLUT has made the window full screen from a side of S
//   window:X,Y,W,H    the window's place and size
//   arrive:state, arrive:plain   a window manager starts and takes the window
//   announce:state, take   the two halves of arrive:state, apart
//   crash        the window manager is killed
//   keep:W,H     the window manager keeps the window at this size
//   pointer:X,Y  the pointer's place on the screen
//   steps:MS     each size is answered half-way at once, the rest MS later
//   lose         the next entry or size GLUT asks for is lost on the way
//   |            the mark: requests are listed from here
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/window_mode.h"
#include "tests/app/fake_window_system.h"

namespace {

using fakews::FakeWindowSystem;

constexpr long kPassEveryMs = 10;
constexpr int kUnchecked = -1;

struct Case {
    const char* name;
    WindowManager running;
    const char* steps;
    std::vector<std::string> requests;
    const char* end;
    int followUpRequests = kUnchecked;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Driver {
public:
    explicit Driver(WindowManager running) : running_(running), owner_(system_, running) {
        system_.setWindowManager(running);
    }

    void run(const std::string& steps) {
        std::istringstream in(steps);
        std::string step;
        while (in >> step) take(step);
    }

    FakeWindowSystem system_;

private:
    void frame(bool drawn) {
        system_.pass();
        if (!drawn) return;
        system_.countFrame();
        owner_.onFrameDrawn();
    }

    void passTime(long ms) {
        for (long t = 0; t < ms; t += kPassEveryMs) {
            system_.advanceClock(kPassEveryMs);
            frame(seen_);
            for (int token : system_.takeDueTicks()) owner_.onTick(token);
        }
    }

    static std::vector<int> numbers(const std::string& list) {
        std::vector<int> n;
        std::istringstream in(list);
        std::string item;
        while (std::getline(in, item, ',')) n.push_back(std::stoi(item));
        return n;
    }

    void take(const std::string& step) {
        const std::string arg = step.find(':') == std::string::npos ? "" : step.substr(step.find(':') + 1);
        if (step == "start") {
            owner_.start(running_);
        } else if (step == "f") {
            wanted_ = !wanted_;
            owner_.onFullScreenKey(wanted_);
        } else if (step == ".") {
            frame(true);
        } else if (step == "~") {
            frame(false);
        } else if (step[0] == '+') {
            passTime(std::stol(step.substr(1)));
        } else if (step == "hide" || step == "show") {
            seen_ = step == "show";
            system_.setSeen(seen_);
        } else if (step.rfind("full:", 0) == 0) {
            system_.setGlutFullScreenFrom(std::stoi(arg));
        } else if (step.rfind("window:", 0) == 0) {
            const auto n = numbers(arg);
            system_.setWindow(n.at(0), n.at(1), n.at(2), n.at(3));
        } else if (step.rfind("arrive:", 0) == 0) {
            const WindowManager m = arg == "state" ? WindowManager::FullScreenState : WindowManager::Plain;
            system_.windowManagerArrives(m);
            owner_.onWindowManager(m);
        } else if (step.rfind("announce:", 0) == 0) {
            const WindowManager m = arg == "state" ? WindowManager::FullScreenState : WindowManager::Plain;
            system_.windowManagerAnnounces(m);
            owner_.onWindowManager(m);
        } else if (step == "take") {
            system_.windowManagerTakesTheWindow();
        } else if (step == "crash") {
            system_.windowManagerCrashes();
            owner_.onWindowManager(WindowManager::Absent);
        } else if (step.rfind("keep:", 0) == 0) {
            const auto n = numbers(arg);
            system_.keepSize(n.at(0), n.at(1));
        } else if (step.rfind("pointer:", 0) == 0) {
            const auto n = numbers(arg);
            system_.setPointer(n.at(0), n.at(1));
        } else if (step.rfind("steps:", 0) == 0) {
            system_.answerInSteps(std::stol(arg));
        } else if (step == "lose") {
            system_.loseNextRequest();
        } else if (step == "|") {
            system_.clearLog();
        } else {
            ADD_FAILURE() << "unknown step " << step;
        }
    }

    WindowManager running_;
    WindowModeOwner owner_;
    bool wanted_ = true;
    bool seen_ = true;

public:
    const WindowModeOwner& owner() const { return owner_; }
};

class WindowModeRules : public ::testing::TestWithParam<Case> {};

TEST_P(WindowModeRules, MakeTheseRequestsAndEndSo) {
    const Case& c = GetParam();
    Driver driver(c.running);
    driver.run(c.steps);
    EXPECT_EQ(driver.system_.log(), c.requests) << c.steps;
    EXPECT_EQ(driver.system_.describe(), c.end) << c.steps;
    if (c.followUpRequests != kUnchecked) {
        EXPECT_EQ(driver.owner().followUpRequests(), c.followUpRequests);
    }
}

constexpr WindowManager kNone = WindowManager::Absent;
constexpr WindowManager kPlain = WindowManager::Plain;
constexpr WindowManager kState = WindowManager::FullScreenState;

const Case kCases[] = {
    // GLUT's leave in two passes gives back the size from before full
    // screen; the windowed size is asked once more two frames later.
    {"TwoPassLeave", kPlain, "full:300 | f +200", {"size@0", "size@2"}, "512x512+0+0 focus=pointer", 0},
    // An entry asked while a leave is under way waits until two frames
    // have passed since the leave, or the size given back undoes it.
    {"EntryDuringLeave", kPlain, "full:300 | f . f +200", {"size@0", "enter@2"},
     "1024x768+0+0 glut focus=pointer", 0},
    {"EntryRightAfterLeave", kPlain, "full:300 | f f +200", {"size@0", "enter@2"},
     "1024x768+0+0 glut focus=pointer", 0},
    // A size asked in the pass of an entry waits for the pass after it.
    {"SizeInThePassOfAnEntry", kPlain, "f +300 | f f +300", {"enter@0", "size@1", "size@3"},
     "512x512+0+0 focus=pointer", 0},
    // With no frames to count the passes by, a waiting request goes out
    // after a tenth of a second.
    {"NoFramesWhileHidden", kPlain, "full:300 hide | f ~ f +300", {"size@0", "enter@0"},
     "1024x768+0+0 glut focus=pointer", 0},
    // A lost request: the follow-up asks exactly once more.
    {"FollowUpAsksOnceWhereOnceSuffices", kPlain, "f +300 | lose f +2000", {"enter@0", "enter@5"},
     "1024x768+0+0 glut focus=pointer", 1},
    // A window manager that answers in steps: the follow-up judges the
    // window only once it has stopped moving, and asks once.
    {"FollowUpWaitsForTheWholeAnswer", kNone, "f +300 f +300 steps:150 | lose f +2000",
     {"mark-@0", "size@0", "mark-@5", "size@5"}, "512x512+0+0 focus=pointer", 1},
    // A window manager that keeps a tile of its own: one request of the
    // follow-up's changes nothing, and the follow-up ends.
    {"FollowUpEndsOnceARequestChangedNothing", kState, "f +300 keep:640,480 | f +300 f +2000",
     {"enter@0", "size@30", "size@32", "size@35"}, "640x480+0+0 focus=program", 1},
    // Full screen on one monitor of two is the window manager's choice of
    // size. The keyboard goes to the window, not to the pointer: no warp.
    {"FullScreenOfItsOwnSize", kState, "keep:1024,700 start +2000",
     {"resize-now@0", "enter@0"}, "1024x700+0+0 glut state focus=program", 0},
    // No window manager: the program covers the screen itself, from the
    // corner, wherever the window was, and the pointer goes home there.
    {"NoWindowManager", kNone, "start +300 f +300 f +300",
     {"resize-now@0", "mark+@0", "cover@0", "warp@5", "mark-@30", "size@30", "mark+@60", "cover@60"},
     "1024x768+0+0 state focus=pointer pointer=in"},
    {"NoWindowManagerWithAStartPosition", kNone, "window:600,400,300,300 start +300 f +300",
     {"resize-now@0", "mark+@0", "cover@0", "warp@5", "mark-@30", "size@30"},
     "512x512+0+0 focus=pointer pointer=in"},
    // A window manager that arrives takes the window full screen, as it is
    // marked, and the window takes the keyboard from the manager's own.
    {"WindowManagerArrivesLate", kNone, "start +300 | arrive:state +500 f +300 f +300",
     {"focus@5", "state-@50", "size@50", "state+@80"}, "1024x768+0+0 state focus=program pointer=in"},
    // One that takes the window a while after it announced itself: the
    // keyboard is taken once it has, not from before.
    {"WindowManagerTakesTheWindowLate", kNone, "start +300 | announce:state +300 take +500",
     {"focus@35"}, "1024x768+0+0 state focus=program pointer=in"},
    // One without the state frames it; GLUT then makes it full screen.
    {"PlainWindowManagerArrivesLate", kNone, "start +300 | arrive:plain +300",
     {"enter@5", "focus@15"}, "1024x768+0+0 glut state focus=program pointer=in"},
    // Killed with the focus on None: the keyboard comes back, the window
    // keeps its mode, and f works through the program's own requests.
    {"WindowManagerCrashesFullScreen", kState, "start +300 | crash +300 f +300 f +300",
     {"focus@0", "mark-@30", "size@30", "mark-@32", "size@32", "mark+@60", "cover@60"},
     "1024x768+0+0 state focus=program"},
    {"WindowManagerCrashesWindowed", kState, "start +300 f +300 | crash +300 f +300",
     {"focus@0", "mark+@30", "cover@30"}, "1024x768+0+0 state focus=program"},
    // Replaced: the new one finds the window's state where the old one
    // left it, focuses its own window, and f goes through GLUT again.
    {"WindowManagerReplaced", kState, "start +300 | crash arrive:state +500 f +300",
     {"focus@0", "focus@5", "size@50", "size@52"}, "512x512+0+0 focus=program"},
    // Where the keyboard follows the pointer, the pointer goes home in the
    // window once it has its mode, wherever a window manager placed it
    // first (the start's own warp was made there); so it stays in the
    // window when f makes it small.
    {"PointerHomeInTheWindowAsShown", kPlain, "window:82,82,300,300 pointer:532,432 start +300 | f +300",
     {"size@0", "size@2"}, "512x512+0+0 focus=pointer pointer=in"},
    // Where the start's warp is home already, it is not made again.
    {"PointerAlreadyHome", kPlain, "pointer:450,350 start +300", {"resize-now-and-wait@0", "enter@0"},
     "1024x768+0+0 glut focus=pointer pointer=in"},
};

INSTANTIATE_TEST_SUITE_P(Sequences, WindowModeRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
