// A window system for the window's owner with no X server: GLUT's way of
// carrying out requests in its next pass (the leave of full screen in two
// passes for a window manager without the full-screen state), a window
// manager that can be absent, arrive, crash or keep a size of its own, the
// keyboard focus and the pointer, and a clock that moves only when told.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window_mode.h"

namespace fakews {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// Where a window manager that frames a window puts its corner.
constexpr int kFrameLeft = 2;
constexpr int kFrameTop = 23;

struct Size {
    int width, height;
};

class FakeWindowSystem : public WindowSystem {
public:
    // GLUT's requests wait for the next pass.
    void enterFullScreen() override;
    void leaveFullScreen() override;
    void askSize(int width, int height) override;
    bool glutCountsFullScreen() override { return glutFull_; }
    // The program's own requests reach the server at once.
    void resizeNow(int width, int height, bool waitForAnswer) override;
    void coverScreen() override;
    void askFullScreenState(bool on) override;
    void markFullScreenState(bool on) override;
    Focus focus() override { return focus_; }
    void takeFocus() override;
    void warpPointer(int x, int y) override;
    bool pointerAt(int x, int y) override;
    void setPointer(int x, int y) { pointer_ = std::make_pair(x, y); }
    WindowShape shape() override;
    bool framesComing() override { return seen_; }
    long nowMs() override { return now_; }
    void armTick(long delayMs, int token) override;

    // One pass of GLUT's loop: the work asked before it, and the second
    // half of a leave asked the pass before.
    void pass();
    // The ticks that are due, in the order they fall due.
    std::vector<int> takeDueTicks();
    void advanceClock(long ms) { now_ += ms; }

    // What the test sets up or makes happen.
    void setSeen(bool seen) { seen_ = seen; }
    void setWindow(int x, int y, int width, int height);
    // Full screen as GLUT made it from a window of the given side.
    void setGlutFullScreenFrom(int side);
    // The window manager from the start; the keyboard follows the pointer
    // without one that keeps the freedesktop conventions.
    void setWindowManager(WindowManager manager) {
        manager_ = manager;
        taken_ = manager != WindowManager::Absent;
        focus_ = manager == WindowManager::FullScreenState ? Focus::Program : Focus::FollowsPointer;
    }
    // The window manager announces itself and takes the window, as one
    // that starts does; or the two apart.
    void windowManagerArrives(WindowManager manager);
    void windowManagerAnnounces(WindowManager manager);
    void windowManagerTakesTheWindow();
    // It is killed: the keyboard is left on no window.
    void windowManagerCrashes();
    // It keeps this size for the window whatever is asked (a tile).
    void keepSize(int width, int height) { kept_ = Size{width, height}; }
    // The window manager answers each size in two steps: half-way at once,
    // the rest this long after.
    void answerInSteps(long ms) { stepMs_ = ms; }
    // The next entry or size that GLUT asks for is lost.
    void loseNextRequest() { loseNext_ = true; }

    // Each request as "name@frames", frames counted since the last clearLog.
    const std::vector<std::string>& log() const { return log_; }
    void clearLog() {
        log_.clear();
        framesAtClear_ = frames_;
    }
    void countFrame() { ++frames_; }
    // "WxH+X+Y", then " glut" when GLUT counts it full screen, " state"
    // with the full-screen state, the focus, and whether the pointer is in
    // the window.
    std::string describe() const;

private:
    void note(const std::string& request);
    void applyState(bool on);
    void keep();

    long now_ = 0;
    std::vector<std::pair<long, int>> ticks_;
    bool seen_ = true;

    int x_ = 0, y_ = 0, width_ = 300, height_ = 300;
    bool glutFull_ = false;
    bool pendingEntry_ = false, pendingLeave_ = false;
    std::optional<Size> pendingSize_;
    std::optional<Size> giveBack_;
    Size beforeFull_{300, 300};
    int beforeX_ = 0, beforeY_ = 0;
    bool state_ = false;
    WindowManager manager_ = WindowManager::Absent;
    bool taken_ = false;
    std::optional<Size> kept_;
    bool loseNext_ = false;
    long stepMs_ = 0;
    std::optional<std::pair<long, Size>> secondStep_;
    Focus focus_ = Focus::Program;
    std::optional<std::pair<int, int>> pointer_;

    std::vector<std::string> log_;
    long frames_ = 0, framesAtClear_ = 0;
};

}  // namespace fakews
