// The fake window system: GLUT's deferred work, the server and a window
// manager as simple rules.
#include "tests/app/fake_window_system.h"

#include <algorithm>

namespace fakews {

void FakeWindowSystem::note(const std::string& request) {
    log_.push_back(request + "@" + std::to_string(frames_ - framesAtClear_));
}

// GLUT passes over an entry while it counts the window full screen, and a
// leave while it does not.
void FakeWindowSystem::enterFullScreen() {
    note("enter");
    if (loseNext_) {
        loseNext_ = false;
        return;
    }
    if (!glutFull_) pendingEntry_ = true;
}

void FakeWindowSystem::leaveFullScreen() {
    note("leave");
    if (glutFull_) pendingLeave_ = true;
}

// GLUT leaves full screen before it resizes a window it counts full screen.
void FakeWindowSystem::askSize(int width, int height) {
    note("size");
    if (glutFull_) pendingLeave_ = true;
    if (loseNext_) {
        loseNext_ = false;
        return;
    }
    pendingSize_ = Size{width, height};
}

void FakeWindowSystem::resizeNow(int width, int height, bool waitForAnswer) {
    note(waitForAnswer ? "resize-now-and-wait" : "resize-now");
    width_ = width;
    height_ = height;
    keep();
}

void FakeWindowSystem::coverScreen() {
    note("cover");
    x_ = y_ = 0;
    width_ = kScreenWidth;
    height_ = kScreenHeight;
    keep();
}

// Only a window manager with the full-screen state answers.
void FakeWindowSystem::askFullScreenState(bool on) {
    note(on ? "state+" : "state-");
    if (manager_ == WindowManager::FullScreenState) applyState(on);
}

void FakeWindowSystem::applyState(bool on) {
    if (on == state_) return;
    state_ = on;
    if (on) {
        beforeFull_ = Size{width_, height_};
        beforeX_ = x_;
        beforeY_ = y_;
        x_ = y_ = 0;
        width_ = kScreenWidth;
        height_ = kScreenHeight;
    } else {
        x_ = beforeX_;
        y_ = beforeY_;
        width_ = beforeFull_.width;
        height_ = beforeFull_.height;
    }
    keep();
}

// The window's own property, where no window manager keeps it.
void FakeWindowSystem::markFullScreenState(bool on) {
    note(on ? "mark+" : "mark-");
    state_ = on;
}

void FakeWindowSystem::takeFocus() {
    note("focus");
    focus_ = Focus::Program;
}

void FakeWindowSystem::warpPointer(int x, int y) {
    note("warp");
    pointer_ = std::make_pair(x_ + x, y_ + y);
}

bool FakeWindowSystem::pointerAt(int x, int y) {
    return pointer_ && pointer_->first == x_ + x && pointer_->second == y_ + y;
}

WindowShape FakeWindowSystem::shape() {
    WindowShape s;
    s.glutFullScreen = glutFull_;
    s.x = x_;
    s.y = y_;
    s.width = width_;
    s.height = height_;
    s.fullScreenState = state_;
    s.managed = taken_;
    s.screenWidth = kScreenWidth;
    s.screenHeight = kScreenHeight;
    return s;
}

void FakeWindowSystem::armTick(long delayMs, int token) { ticks_.emplace_back(now_ + delayMs, token); }

std::vector<int> FakeWindowSystem::takeDueTicks() {
    std::stable_sort(ticks_.begin(), ticks_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> due;
    while (!ticks_.empty() && ticks_.front().first <= now_) {
        due.push_back(ticks_.front().second);
        ticks_.erase(ticks_.begin());
    }
    return due;
}

// GLUT carries out an entry before a size asked in the same pass. With the
// full-screen state the window manager makes the change; without it GLUT
// moves and sizes the window itself, and the second pass of a leave gives
// back the size from before full screen, over whatever the pass did.
void FakeWindowSystem::pass() {
    const std::optional<Size> back = giveBack_;
    giveBack_.reset();
    const bool withState = manager_ == WindowManager::FullScreenState;
    if (pendingEntry_) {
        glutFull_ = true;
        if (withState) {
            applyState(true);
        } else {
            beforeFull_ = Size{width_, height_};
            // GLUT's own full screen moves the window by minus its position,
            // which a window manager without the state puts right.
            x_ = manager_ == WindowManager::Absent ? -x_ : 0;
            y_ = manager_ == WindowManager::Absent ? -y_ : 0;
            width_ = kScreenWidth;
            height_ = kScreenHeight;
        }
    } else if (pendingLeave_) {
        glutFull_ = false;
        if (withState) {
            applyState(false);
        } else {
            giveBack_ = beforeFull_;
        }
    }
    pendingEntry_ = pendingLeave_ = false;
    if (secondStep_ && secondStep_->first <= now_) {
        width_ = secondStep_->second.width;
        height_ = secondStep_->second.height;
        secondStep_.reset();
    }
    if (pendingSize_ && stepMs_ > 0) {
        secondStep_ = std::make_pair(now_ + stepMs_, *pendingSize_);
        width_ = (width_ + pendingSize_->width) / 2;
        height_ = (height_ + pendingSize_->height) / 2;
        pendingSize_.reset();
    }
    if (pendingSize_) {
        width_ = pendingSize_->width;
        height_ = pendingSize_->height;
        pendingSize_.reset();
    }
    if (back) {
        width_ = back->width;
        height_ = back->height;
    }
    keep();
}

void FakeWindowSystem::keep() {
    if (!kept_ || manager_ == WindowManager::Absent) return;
    width_ = kept_->width;
    height_ = kept_->height;
}

void FakeWindowSystem::setWindow(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

void FakeWindowSystem::setGlutFullScreenFrom(int side) {
    beforeFull_ = Size{side, side};
    glutFull_ = true;
    setWindow(0, 0, kScreenWidth, kScreenHeight);
}

// A window marked full screen is taken full screen; any other is framed.
// The window manager focuses a window of its own.
void FakeWindowSystem::windowManagerArrives(WindowManager manager) {
    windowManagerAnnounces(manager);
    windowManagerTakesTheWindow();
}

void FakeWindowSystem::windowManagerAnnounces(WindowManager manager) {
    manager_ = manager;
    taken_ = false;
}

void FakeWindowSystem::windowManagerTakesTheWindow() {
    const WindowManager manager = manager_;
    taken_ = true;
    focus_ = Focus::Elsewhere;
    if (manager == WindowManager::FullScreenState && state_) {
        state_ = false;
        applyState(true);
        return;
    }
    x_ = kFrameLeft;
    y_ = kFrameTop;
    keep();
}

// The window stays where the window manager had it, its state as it was.
void FakeWindowSystem::windowManagerCrashes() {
    manager_ = WindowManager::Absent;
    taken_ = false;
    focus_ = Focus::Nowhere;
}

std::string FakeWindowSystem::describe() const {
    std::string d = std::to_string(width_) + "x" + std::to_string(height_) + (x_ < 0 ? "" : "+") +
                    std::to_string(x_) + (y_ < 0 ? "" : "+") + std::to_string(y_);
    if (glutFull_) d += " glut";
    if (state_) d += " state";
    switch (focus_) {
    case Focus::Nowhere: d += " focus=none"; break;
    case Focus::FollowsPointer: d += " focus=pointer"; break;
    case Focus::Program: d += " focus=program"; break;
    case Focus::Elsewhere: d += " focus=elsewhere"; break;
    }
    if (pointer_) {
        const bool in = pointer_->first >= x_ && pointer_->second >= y_ && pointer_->first < x_ + width_ &&
                        pointer_->second < y_ + height_;
        d += in ? " pointer=in" : " pointer=out";
    }
    return d;
}

}  // namespace fakews
