// The owner of the window's mode: its requests timed by the frames drawn
// since the last leave of full screen, the follow-up that reads the window
// back, the routes for each window manager, and the one tick it keeps. A
// request made with the frame count at c is carried out by GLUT in the pass
// that draws frame c + 1; a leave also gives back the old size in the pass
// that draws frame c + 2.
#include "app/window_mode.h"

#include <algorithm>

namespace {

// Passes of GLUT's loop, counted by frames drawn, that a leave of full
// screen takes: the one that carries out the request and the one after it.
constexpr long kFramesToLeaveFullScreen = 2;
// While no frame is drawn (the window cannot be seen) passes cannot be
// counted; a waiting request is then carried out after this long.
constexpr long kWaitWithoutFramesMs = 100;

// The follow-up's first look comes once GLUT's pass that carries out the
// request is over; later ones leave the server time to answer a request.
constexpr long kFirstCheckMs = 50;
constexpr long kCheckEveryMs = 100;
constexpr long kFollowUpAfterKeyMs = 1000;
// A window manager that has just started takes the window first, and on a
// busy machine that is slow.
constexpr long kFollowUpAfterArrivalMs = 3000;
constexpr int kMostRequests = 3;

// The pointer goes home once the window first has its mode, looked for this
// often, and at the latest this long after the start.
constexpr long kHomeCheckMs = 50;
constexpr long kHomeLatestMs = 2000;

}  // namespace

WindowRoute routeFor(WindowManager atStart, WindowManager now) {
    switch (now) {
    case WindowManager::FullScreenState:
        return atStart == WindowManager::FullScreenState ? WindowRoute::Glut : WindowRoute::FullScreenState;
    case WindowManager::Plain:
        // GLUT moves and sizes the window itself for a window manager of
        // this kind, unless it found one with the full-screen state at start.
        return atStart == WindowManager::FullScreenState ? WindowRoute::OwnCover : WindowRoute::Glut;
    case WindowManager::Absent:
        break;
    }
    return WindowRoute::OwnCover;
}

void WindowModeOwner::start(WindowManager atStart) {
    atStart_ = now_ = atStart;
    wantFull_ = true;
    // GLUT's own full screen without the full-screen state (twm) gives back,
    // when it ends, the size the window had when it began: GLUT's first
    // pass must have read the windowed size by then. Elsewhere the window
    // manager gives the size back, or the program asks for it.
    const bool glutGivesSizeBack = route() == WindowRoute::Glut && atStart != WindowManager::FullScreenState;
    system_.resizeNow(kWindowedSize, kWindowedSize, glutGivesSizeBack);
    ask(Request::FullScreen);
    warpPending_ = true;
    warpLatestMs_ = system_.nowMs() + kHomeLatestMs;
    warpDueMs_ = system_.nowMs() + kHomeCheckMs;
    schedule();
}

void WindowModeOwner::onFullScreenKey(bool fullScreen) {
    wantFull_ = fullScreen;
    ask(fullScreen ? Request::FullScreen : Request::WindowedSize);
    startFollowUp(kFollowUpAfterKeyMs);
}

// ---- Requests timed by frames ----

bool WindowModeOwner::leaveUnderWay() const { return frames_ - leaveAt_ < kFramesToLeaveFullScreen; }

// The one rule of timing: nothing goes out while a leave is under way, and
// an entry and a size never go out in the same pass.
bool WindowModeOwner::mayAskNow(Request request) const {
    if (leaveUnderWay()) return false;
    return request == Request::FullScreen ? sizeAt_ != frames_ : entryAt_ != frames_;
}

void WindowModeOwner::ask(Request request) {
    if (mayAskNow(request)) {
        carryOut(request);
    } else {
        waitFor(request);
    }
}

void WindowModeOwner::waitFor(Request request) {
    waiting_ = request;
    waitDueMs_ = system_.nowMs() + kWaitWithoutFramesMs;
    schedule();
}

void WindowModeOwner::carryOut(Request request) {
    waiting_ = Request::Nothing;
    if (request == Request::FullScreen) enter();
    if (request == Request::WindowedSize) toWindowedSize();
}

void WindowModeOwner::enter() {
    switch (route()) {
    case WindowRoute::Glut:
        if (system_.glutCountsFullScreen()) return;  // GLUT would pass it over
        system_.enterFullScreen();
        break;
    case WindowRoute::FullScreenState:
        system_.askFullScreenState(true);
        break;
    case WindowRoute::OwnCover:
        system_.markFullScreenState(true);
        system_.coverScreen();
        break;
    }
    entryAt_ = frames_;
}

void WindowModeOwner::toWindowedSize() {
    if (route() == WindowRoute::FullScreenState) system_.askFullScreenState(false);
    if (route() == WindowRoute::OwnCover) system_.markFullScreenState(false);
    // GLUT leaves full screen before it resizes a window it counts full screen.
    const bool leaves = system_.glutCountsFullScreen();
    system_.askSize(kWindowedSize, kWindowedSize);
    sizeAt_ = frames_;
    if (!leaves) return;
    leaveAt_ = frames_;
    // The size given back by the leave comes after this one; ask again then.
    waitFor(Request::WindowedSize);
}

void WindowModeOwner::onFrameDrawn() {
    ++frames_;
    if (waiting_ != Request::Nothing && mayAskNow(waiting_)) carryOut(waiting_);
    schedule();
}

// The fallback for a window whose frames are not drawn.
void WindowModeOwner::onWaitedWithoutFrames() {
    if (system_.framesComing()) {
        waitDueMs_ = system_.nowMs() + kWaitWithoutFramesMs;
        return;
    }
    carryOut(waiting_);
}

// ---- The follow-up ----

// Full screen through GLUT is judged by its flag and a size larger than the
// window's: a window manager may make it one monitor of several or a tile,
// and GLUT can count it full screen while it still has a window's size,
// when the request was lost. Without a window manager it is the screen.
bool WindowModeOwner::hasWantedMode(const WindowShape& s) const {
    const bool large = s.width * s.height > kWindowedSize * kWindowedSize;
    const bool windowedSize = s.width == kWindowedSize && s.height == kWindowedSize;
    switch (route()) {
    case WindowRoute::Glut:
        return wantFull_ ? s.glutFullScreen && large : !s.glutFullScreen && windowedSize;
    case WindowRoute::FullScreenState:
        return wantFull_ ? s.fullScreenState && large : !s.fullScreenState && windowedSize;
    case WindowRoute::OwnCover:
        break;
    }
    if (!wantFull_) return windowedSize;
    return s.x == 0 && s.y == 0 && s.width == s.screenWidth && s.height == s.screenHeight;
}

void WindowModeOwner::startFollowUp(long budgetMs) {
    followUp_ = FollowUp{};
    focusOnceInMode_ = false;
    followUp_.active = true;
    followUp_.startedMs = system_.nowMs();
    followUp_.budgetMs = budgetMs;
    followUp_.requestsLeft = kMostRequests;
    followUp_.dueMs = followUp_.startedMs + kFirstCheckMs;
    schedule();
}

void WindowModeOwner::checkMode() {
    FollowUp& f = followUp_;
    // A request still to go out is not judged by the window yet.
    if (waiting_ != Request::Nothing) {
        f.dueMs = system_.nowMs() + kCheckEveryMs;
        return;
    }
    const WindowShape shape = system_.shape();
    f.active = false;
    // A window manager that has just arrived has not yet taken the window;
    // until it has, the full-screen state the window shows is its own mark.
    const bool takenIfNew = shape.managed || !focusOnceInMode_;
    if (hasWantedMode(shape) && takenIfNew) {
        keepKeyboard();
        return;
    }
    if (system_.nowMs() - f.startedMs > f.budgetMs) return;
    f.active = true;
    f.dueMs = system_.nowMs() + kCheckEveryMs;
    if (!takenIfNew) return;
    // The window still moves after a request: the answer is not all in.
    if (f.requested && (!f.seenSince || shape != f.lastSeen)) {
        f.seenSince = true;
        f.lastSeen = shape;
        return;
    }
    // Settled where the last request found it: the size is someone else's.
    if ((f.requested && shape == f.beforeRequest) || f.requestsLeft == 0) {
        f.active = false;
        return;
    }
    --f.requestsLeft;
    ++f.made;
    askForWantedMode(shape);
    f.requested = true;
    f.seenSince = false;
    f.beforeRequest = shape;
}

// The same requests as the f key makes. When GLUT counts the window full
// screen already it passes over a request for full screen, so the window
// leaves full screen first, and the entry waits for the leave.
void WindowModeOwner::askForWantedMode(const WindowShape& shape) {
    if (!wantFull_) {
        ask(Request::WindowedSize);
        return;
    }
    if (route() == WindowRoute::Glut && shape.glutFullScreen) {
        waiting_ = Request::Nothing;
        system_.leaveFullScreen();
        leaveAt_ = frames_;
    }
    ask(Request::FullScreen);
}

// ---- Window managers, configures and the pointer ----

// What the window manager that went left behind (its own idea of the
// window's size, or the size it had before full screen) is set right, and
// the keyboard, which it may have left with no window at all, comes back.
// A new one is asked for the mode wanted.
void WindowModeOwner::onWindowManager(WindowManager now) {
    if (now == now_) return;
    const WindowManager before = now_;
    now_ = now;
    if (now == WindowManager::Absent && system_.focus() == Focus::Nowhere) system_.takeFocus();
    const bool arrived = before == WindowManager::Absent;
    startFollowUp(arrived ? kFollowUpAfterArrivalMs : kFollowUpAfterKeyMs);
    focusOnceInMode_ = arrived;
}

// A window manager that starts while the window covers the screen does not
// give it the keyboard: it focuses its own window, or none. Nothing else
// can be reached, so the window takes the keyboard itself.
void WindowModeOwner::keepKeyboard() {
    if (!focusOnceInMode_) return;
    focusOnceInMode_ = false;
    if (!wantFull_) return;
    const Focus focus = system_.focus();
    if (focus == Focus::Nowhere || focus == Focus::Elsewhere) system_.takeFocus();
}

// A window manager that takes the window after a request was made for it
// moves the window afterwards: the follow-up looks again.
void WindowModeOwner::onConfigure() {
    if (warpPending_) homePointerIfInMode();
    FollowUp& f = followUp_;
    if (f.active || f.requestsLeft == 0) return;
    if (!f.requested || system_.nowMs() - f.startedMs > f.budgetMs) return;
    if (system_.shape() == f.beforeRequest) return;
    f.active = true;
    f.seenSince = false;
    f.dueMs = system_.nowMs() + kCheckEveryMs;
    schedule();
}

// The pointer at home inside the window as it is shown, wherever a window
// manager placed it first: once the window has its mode, or at the latest
// after a bound. The warp at start was made relative to where the window
// was then; it is made again where that was elsewhere and the keyboard
// follows the pointer (a bare server, twm), so that no key is lost once the
// window is back to its windowed size. Nowhere else: XWayland takes a warp
// of a hidden pointer over a shown window as the start of a pointer lock.
void WindowModeOwner::homePointerIfInMode() {
    if (!hasWantedMode(system_.shape()) && system_.nowMs() < warpLatestMs_) {
        warpDueMs_ = system_.nowMs() + kHomeCheckMs;
        return;
    }
    warpPending_ = false;
    if (system_.focus() == Focus::FollowsPointer && !system_.pointerAt(kPointerHomeX, kPointerHomeY))
        system_.warpPointer(kPointerHomeX, kPointerHomeY);
}

// ---- The tick ----

void WindowModeOwner::onTick(int token) {
    if (!armed_ || token != token_) return;  // an earlier tick, overtaken
    armed_ = false;
    const long now = system_.nowMs();
    if (waiting_ != Request::Nothing && waitDueMs_ <= now) onWaitedWithoutFrames();
    if (followUp_.active && followUp_.dueMs <= now) checkMode();
    if (warpPending_ && warpDueMs_ <= now) homePointerIfInMode();
    schedule();
}

// One tick, for the earliest thing pending; none while nothing is.
void WindowModeOwner::schedule() {
    long due = 0;
    bool any = false;
    auto consider = [&](bool pending, long at) {
        if (!pending) return;
        due = any ? std::min(due, at) : at;
        any = true;
    };
    consider(waiting_ != Request::Nothing, waitDueMs_);
    consider(followUp_.active, followUp_.dueMs);
    consider(warpPending_, warpDueMs_);
    if (!any || (armed_ && armedDueMs_ <= due)) return;
    armed_ = true;
    armedDueMs_ = due;
    system_.armTick(std::max(0L, due - system_.nowMs()), ++token_);
}
