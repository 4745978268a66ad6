// Window queries, root-window capture and XTest input for the end-to-end
// tests. X errors are counted instead of ending the test program.
#include "x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <thread>
#include <vector>

namespace e2e {

const unsigned long kKeyEscape = XK_Escape;
const unsigned long kKeyLeft = XK_Left;
const unsigned long kKeyRight = XK_Right;
const unsigned long kKeyUp = XK_Up;
const unsigned long kKeyDown = XK_Down;

namespace {

// Pause between two tries of connect: a timeout of one second gives at most about 20 tries.
constexpr int kConnectRetryMs = 50;
// Time tapKey leaves between press and release. fakeTap queues both at once and holds nothing.
constexpr int kKeyHoldMs = 15;
// Kept short because tapWhenFocused lets go of its server grab between two looks at the focus.
constexpr int kFocusPollMs = 2;
// One count for the whole process, as Xlib has one error handler for all connections. The methods
// compare it before and after a request, which holds only while no other connection raises an
// error in between.
std::atomic<int> g_xErrors{0};

// Presses and releases the key that yields keysym, with Shift when the
// keysym sits on the shifted level; queued, not flushed.
void fakeTap(Display* d, unsigned long keysym) {
    KeyCode code = XKeysymToKeycode(d, keysym);
    if (code == 0) return;
    // Level 0 is the plain key, level 1 the key with Shift. On a US layout '+' is level 1 of the
    // '=' key, so Shift is needed; 'f' is level 0 of its own key and is sent plain.
    bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != keysym && XkbKeycodeToKeysym(d, code, 0, 1) == keysym;
    KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    // Shift has to be down before the key and come up after it, since the server gives each key
    // press the modifiers held at that moment.
    if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
}

// The window is viewable and the keyboard focus is on it: a key pressed
// now is delivered to it.
bool pointerInside(Display* d, Window window, const XWindowAttributes& a) {
    Window root = None, child = None;
    int px = 0, py = 0, wx = 0, wy = 0, x = 0, y = 0;
    unsigned int mask = 0;
    // Fails when the pointer is on another screen, where it cannot be inside the window.
    if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &px, &py, &wx, &wy, &mask)) return false;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // corner is translated to the root's coordinates, in which px and py are given.
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return false;
    // The far edges are outside: a 512 x 512 window at +82+82 holds the pointer from 82 to 593
    // each way, and 594 is already beyond it.
    return px >= x && py >= y && px < x + a.width && py < y + a.height;
}

// The window's own focus, or the pointer's inside it while the focus
// follows the pointer (PointerRoot, as on a bare server and under twm).
bool holdsFocus(Display* d, Window window) {
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(d, &focus, &revertTo);
    XWindowAttributes a;
    // A window that is gone gives 0 here and one counted error; one that is not viewable is turned
    // down before the focus is compared.
    if (XGetWindowAttributes(d, window, &a) == 0 || a.map_state != IsViewable) return false;
    return focus == window || (focus == PointerRoot && pointerInside(d, window, a));
}

// Xlib's default handler would end the process on a protocol error. With this one the failed call
// returns its failure value and the caller goes on; Xlib ignores the value returned here. A lost
// connection does not come this way but through Xlib's I/O error handler.
int countError(Display*, XErrorEvent*) {
    ++g_xErrors;
    return 0;
}

std::string netWmName(Display* d, Window w) {
    Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string result;
    // The length is in units of 32 bits, so up to 4096 bytes are read. A property of another type
    // than UTF8_STRING yields a count of 0, and the name stays empty.
    if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        result.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return result;
}

// WM_NAME comes first; _NET_WM_NAME is asked only when WM_NAME is missing or empty.
std::string windowName(Display* d, Window w) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(d, w, &name) && name != nullptr) result = name;
    if (name) XFree(name);
    return result.empty() ? netWmName(d, w) : result;
}

// Tells only that the property is there, whatever its value. A window without properties gives a
// null list and a count of 0, so the loop does not run.
bool hasProperty(Display* d, Window w, Atom property) {
    int count = 0;
    Atom* properties = XListProperties(d, w, &count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) found = properties[i] == property;
    if (properties) XFree(properties);
    return found;
}

// The children come in the server's stacking order, bottom first, and topLevelWindows keeps that
// order. A window that has gone meanwhile gives an empty list.
std::vector<Window> childrenOf(Display* d, Window w) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) result.assign(children, children + count);
    if (children) XFree(children);
    return result;
}

// A window manager puts each program's window into a frame of its own and
// marks the program's window with WM_STATE; without one, no window carries
// WM_STATE and the root's children are the programs' windows themselves.
Window clientWindowIn(Display* d, Window w, Atom wmState) {
    // The window itself is tested before its children, so a marked window is returned without a
    // look at what it contains. The search goes depth first and stops at the first mark.
    if (hasProperty(d, w, wmState)) return w;
    for (Window child : childrenOf(d, w)) {
        if (Window client = clientWindowIn(d, child, wmState)) return client;
    }
    // No mark in this whole subtree; topLevelWindows then takes the top-level window itself as the
    // program's.
    return 0;
}

// The window by which a window manager announces itself; 0 without one.
Window windowManagerCheckWindow(Display* d) {
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    // One unit of 32 bits is one window id. Xlib hands format 32 data over as longs, which is why
    // it can be read as a Window. The id is given as stored on the root; whether that window still
    // exists is for windowExists to tell.
    if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && count == 1 && data != nullptr)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

// Copies a ZPixmap of any common layout into packed RGB.
void convertImage(XImage* xi, Image& out) {
    out.width = xi->width;
    out.height = xi->height;
    // Three bytes a pixel without padding: 1024 x 768 needs 2359296 bytes. The cast comes first so
    // that the product is formed in size_t.
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    // With these masks and the low byte first, each pixel lies in memory as blue, green, red and
    // one unused byte, and can be put together without a call of XGetPixel.
    bool fast = xi->bits_per_pixel == 32 && xi->red_mask == 0xff0000 && xi->green_mask == 0xff00 &&
                xi->blue_mask == 0xff && xi->byte_order == LSBFirst;
    for (int y = 0; y < xi->height; ++y) {
        uint8_t* dst = &out.rgb[static_cast<size_t>(y) * out.width * 3];
        // Rows are found by bytes_per_line, not by the width, since the server may pad each row.
        const uint8_t* row = reinterpret_cast<const uint8_t*>(xi->data) + static_cast<size_t>(y) * xi->bytes_per_line;
        for (int x = 0; x < xi->width; ++x, dst += 3) {
            // Bytes 0x10, 0x20, 0x30 make p 0x302010, which the masks and shifts below split into
            // red 0x30, green 0x20 and blue 0x10.
            unsigned long p = fast ? (row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16))
                                   : XGetPixel(xi, x, y);
            dst[0] = static_cast<uint8_t>((p & xi->red_mask) >> 16);
            dst[1] = static_cast<uint8_t>((p & xi->green_mask) >> 8);
            dst[2] = static_cast<uint8_t>(p & xi->blue_mask);
        }
    }
}

}  // namespace

int XClient::errorCount() { return g_xErrors.load(); }

XClient::~XClient() { disconnect(); }

bool XClient::connect(const std::string& display, double timeoutSeconds) {
    // Set before the first try, so that it is in place for every request. It replaces the handler
    // of the whole process, not of this connection alone.
    XSetErrorHandler(countError);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // A client that is already connected skips the loop and reports success on its old connection.
    while (display_ == nullptr) {
        display_ = XOpenDisplay(display.c_str());
        // The clock is read after the try, so even a timeout of 0 makes one attempt.
        if (display_ || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kConnectRetryMs));
    }
    return display_ != nullptr;
}

// The null pointer makes a second call harmless, so the destructor may follow an explicit
// disconnect. A test that stops the server disconnects first, because Xlib by default exits the
// process when a connection breaks. Closing also destroys the windows this client made.
void XClient::disconnect() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
}

// Both sizes come from the Display structure, without a request to the server; the connection must
// be open.
int XClient::screenWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int XClient::screenHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

std::optional<WindowInfo> XClient::window(unsigned long id) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, id, &a)) return std::nullopt;
    WindowInfo info;
    info.id = id;
    info.name = windowName(display_, id);
    // In a window manager's frame the position relative to the parent is
    // not the position on the screen.
    Window child = 0;
    // For a client at +6+25 in a frame at +100+50 the attributes say 6, 25 and the translation
    // 106, 75. The parent's coordinates serve only when the translation fails.
    if (!XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &info.x, &info.y, &child)) {
        info.x = a.x;
        info.y = a.y;
    }
    info.width = a.width;
    info.height = a.height;
    info.viewable = a.map_state == IsViewable;
    return info;
}

std::vector<WindowInfo> XClient::topLevelWindows() {
    std::vector<WindowInfo> result;
    XSync(display_, False);
    Atom wmState = XInternAtom(display_, "WM_STATE", False);
    const Window windowManagers = windowManagerCheckWindow(display_);
    for (Window top : childrenOf(display_, DefaultRootWindow(display_))) {
        // The window manager's check window is a top-level window too, but no program's.
        if (top == windowManagers) continue;
        Window client = clientWindowIn(display_, top, wmState);
        // A window that closes between the listing and this query gives no info and is left out.
        if (auto info = window(client ? client : top)) result.push_back(*info);
    }
    return result;
}

Image XClient::captureScreen() {
    Image image;
    XSync(display_, False);
    XImage* xi = XGetImage(display_, DefaultRootWindow(display_), 0, 0, screenWidth(), screenHeight(), AllPlanes,
                           ZPixmap);
    // A failed capture returns the default Image, so callers must look at it before they use its
    // pixels.
    if (!xi) return image;
    convertImage(xi, image);
    XDestroyImage(xi);
    return image;
}

Image XClient::captureWindow(unsigned long window) {
    Image image;
    XWindowAttributes a;
    XSync(display_, False);
    if (!XGetWindowAttributes(display_, window, &a)) return image;
    // The server refuses this for a window that is not viewable or reaches beyond the screen; the
    // result is then null and the Image stays as constructed.
    XImage* xi = XGetImage(display_, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!xi) return image;
    convertImage(xi, image);
    XDestroyImage(xi);
    return image;
}

bool XClient::focus(unsigned long window) {
    auto info = this->window(window);
    // Setting the focus to a window that is not viewable is a protocol error, so this case is
    // answered before the request.
    if (!info || !info->viewable) return false;
    int before = errorCount();
    // If the window later stops being viewable, the focus falls back to PointerRoot, not to None,
    // and keys go on to the window under the pointer.
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    // Requests are only buffered and errors arrive later. The sync waits until the server has
    // handled all of them, so the comparison below sees an error of this request; the other
    // methods that compare counts rest on the same order.
    XSync(display_, False);
    return errorCount() == before;
}

// A key set down stays down on the server until a second call with down false. Both calls move the
// focus to the window first.
bool XClient::setKey(unsigned long window, unsigned long keysym, bool down) {
    KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0 || !focus(window)) return false;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
    return true;
}

// Takes the focus by force, unlike tapWhenFocused, which leaves it where it is and waits.
bool XClient::tapKey(unsigned long window, unsigned long keysym) {
    KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0 || !focus(window)) return false;
    bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym &&
                   XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
    KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    // The press must reach the server before the pause. Left in the buffer, it would arrive
    // together with the release and the key would not be held at all.
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(kKeyHoldMs));
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
    return true;
}

void XClient::movePointer(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
}

bool XClient::giveFocus(unsigned long window) { return focus(window); }

// Leaves the focus alone and does not wait for the server: the tap goes to whichever window has
// the focus when it is handled.
void XClient::queueTap(unsigned long keysym) {
    fakeTap(display_, keysym);
    XFlush(display_);
}

bool XClient::tapWhenFocused(unsigned long window, unsigned long keysym, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // The check and the tap under one grab: the window manager's
        // requests wait, so the focus found is the one the tap meets.
        XGrabServer(display_);
        const bool focused = holdsFocus(display_, window);
        if (focused) fakeTap(display_, keysym);
        // The grab ends before the sync, which sends it off; otherwise every other client would
        // stay blocked during the sleep below.
        XUngrabServer(display_);
        XSync(display_, False);
        if (focused) return true;
        // Read only after a look at the focus, so a timeout of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kFocusPollMs));
    }
}

void XClient::queueKey(unsigned long keysym, bool down) {
    KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code == 0) return;
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XFlush(display_);
}

// The click lands wherever the pointer is; movePointer has to come first if the place matters.
void XClient::queueClick(unsigned int button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
}

// A full sync, not just a flush: on return the server has handled everything queued so far.
void XClient::flush() { XSync(display_, False); }

bool XClient::watch(unsigned long window) {
    int before = errorCount();
    // This sets the mask of this connection only; what the program and the window manager selected
    // on the window stays. StructureNotifyMask brings the ConfigureNotify events that takeEvents
    // counts.
    XSelectInput(display_, window, KeyPressMask | StructureNotifyMask);
    // A key press moves up from its window until some client has selected it, so the root sees
    // those that no window below took.
    XSelectInput(display_, DefaultRootWindow(display_), KeyPressMask);
    XSync(display_, False);
    return errorCount() == before;
}

XClient::SeenEvents XClient::takeEvents(unsigned long window, unsigned long keysym) {
    SeenEvents seen;
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // Brings the events the server has already made into the local queue, which the loops below
    // then empty; the next call counts only what came after.
    XSync(display_, False);
    XEvent event;
    while (XCheckWindowEvent(display_, window, KeyPressMask | StructureNotifyMask, &event)) {
        if (event.type == KeyPress && event.xkey.keycode == code) ++seen.keyPresses;
        if (event.type == ConfigureNotify) ++seen.configures;
    }
    while (XCheckWindowEvent(display_, DefaultRootWindow(display_), KeyPressMask, &event)) ++seen.pressesOnRoot;
    return seen;
}

unsigned long XClient::windowManagerCheck() { return windowManagerCheckWindow(display_); }

// Asking for a missing window raises errorCount by one, so this must not stand between the two
// readings of a comparison.
bool XClient::windowExists(unsigned long window) {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, window, &a) != 0;
}

bool hasWindowState(Display* display, unsigned long window, const char* stateAtom) {
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom wanted = XInternAtom(display, stateAtom, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads up to 64 atoms. A missing property or one of another type gives a count of 0 and so
    // false.
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

bool wmStateIconic(Display* display, unsigned long window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after,
                           &data) != Success)
        return false;
    // The first of the two fields is the state, the second the icon window. Without the property
    // the data is null and the window counts as not iconic.
    const bool iconified = data && format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
    if (data) XFree(data);
    return iconified;
}

bool XClient::fullScreenState(unsigned long window) {
    return hasWindowState(display_, window, "_NET_WM_STATE_FULLSCREEN");
}

std::string XClient::describePointer() {
    Window root = 0, child = 0;
    int x = 0, y = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &winX, &winY, &mask))
        return "pointer on another screen";
    return "pointer at " + std::to_string(x) + ", " + std::to_string(y);
}

// Goes by the WM_STATE property alone. setHiddenMarks writes that property too, so a window it has
// marked counts as managed.
bool XClient::managed(unsigned long window) {
    return hasProperty(display_, window, XInternAtom(display_, "WM_STATE", False));
}

namespace {

// The source indication of client messages to the window manager: 2 is a
// pager or a direct user action, which window managers obey as asked.
constexpr long kSourceUser = 2;

bool sendToWindowManager(Display* d, Window w, const char* message, long first, long second) {
    // The braces zero the event, so the data fields not set below go out as 0.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(d, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    // Sent to the root with the masks a window manager selects there. The result says only that
    // the event could be sent, not that anyone acted on it.
    return XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event) !=
           0;
}

}  // namespace

bool XClient::unmapWindow(unsigned long window) {
    const int before = errorCount();
    XUnmapWindow(display_, window);
    XSync(display_, False);
    return errorCount() == before;
}

bool XClient::mapWindow(unsigned long window) {
    const int before = errorCount();
    XMapWindow(display_, window);
    XSync(display_, False);
    return errorCount() == before;
}

bool XClient::iconifyWindow(unsigned long window) {
    const int before = errorCount();
    // This asks the window manager by a message to the root; true does not mean the window is
    // iconic yet, which wmStateIconic can tell.
    const bool sent = XIconifyWindow(display_, window, DefaultScreen(display_)) != 0;
    XSync(display_, False);
    return sent && errorCount() == before;
}

bool XClient::activateWindow(unsigned long window) {
    const int before = errorCount();
    const bool sent = sendToWindowManager(display_, window, "_NET_ACTIVE_WINDOW", kSourceUser, CurrentTime);
    XSync(display_, False);
    return sent && errorCount() == before;
}

bool XClient::setHiddenMarks(unsigned long window, bool netWmHidden, bool iconic) {
    const int before = errorCount();
    const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
    // Replaces the whole list, so a full-screen state is lost as well. With a count of 0 the
    // property stays but is empty, which netWmStateNames shows as "(none)".
    XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hidden), netWmHidden ? 1 : 0);
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    // Format 32 takes an array of longs even where a long has 64 bits. The second field, the icon
    // window, is None.
    const long state[2] = {iconic ? IconicState : NormalState, None};
    XChangeProperty(display_, window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(display_, False);
    return errorCount() == before;
}

unsigned long XClient::openFullScreenCover(unsigned long colour) {
    const int before = errorCount();
    const Window cover = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, screenWidth(),
                                             screenHeight(), 0, 0, colour);
    const Atom fullScreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    // Set before the window is mapped, so that a window manager finds the state when it first
    // handles the window. Without one the size alone covers the screen.
    XChangeProperty(display_, cover, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    XStoreName(display_, cover, "cover");
    XMapRaised(display_, cover);
    XSync(display_, False);
    // The window lasts until destroyWindow or the end of this connection; 0 means the server
    // refused one of the requests.
    return errorCount() == before ? cover : 0;
}

unsigned long XClient::openPlainWindow(int x, int y, int width, int height) {
    const int before = errorCount();
    // Position and size are a wish where a window manager runs, as it may place the window
    // elsewhere.
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display_, w, "host");
    XMapRaised(display_, w);
    XSync(display_, False);
    return errorCount() == before ? w : 0;
}

bool XClient::resizeWindow(unsigned long window, int width, int height) {
    const int before = errorCount();
    // A window manager may change or ignore the request; true means only that the server raised no
    // error.
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
    return errorCount() == before;
}

// Gives an id that is valid on the server but names no window.
unsigned long XClient::makePixmap() {
    const Pixmap p = XCreatePixmap(display_, DefaultRootWindow(display_), 8, 8,
                                   static_cast<unsigned>(DefaultDepth(display_, DefaultScreen(display_))));
    XSync(display_, False);
    return p;
}

bool XClient::destroyWindow(unsigned long window) {
    const int before = errorCount();
    XDestroyWindow(display_, window);
    XSync(display_, False);
    return errorCount() == before;
}

unsigned long XClient::reparentIntoNewParent(unsigned long window) {
    const int before = errorCount();
    const Window parent =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, screenWidth(), screenHeight(), 0, 0, 0);
    // The new parent must be mapped, or the window inside it could not be viewable. Destroying the
    // parent later destroys the window with it.
    XMapWindow(display_, parent);
    XReparentWindow(display_, window, parent, 0, 0);
    XSync(display_, False);
    return errorCount() == before ? parent : 0;
}

namespace {

std::string hexId(unsigned long id) {
    // Room for "0x", 16 digits and the end mark, which is 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

const char* mapStateName(int state) {
    switch (state) {
        case IsUnmapped:
            return "unmapped";
        case IsUnviewable:
            return "mapped in an unmapped parent (unviewable)";
        case IsViewable:
            return "viewable";
    }
    return "unknown";
}

// The atoms of _NET_WM_STATE by name, "(none)" when it is empty, "(not
// set)" when the window has no such property.
std::string netWmStateNames(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string names = "(not set)";
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        // A missing property has type None and does not get here, which keeps "(not set)" apart
        // from an empty list.
        names = count == 0 ? "(none)" : "";
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(d, atoms[i]);
            // An atom the server cannot name appears as "?", and a blank stands before each name
            // but the first.
            names += (i ? " " : "") + std::string(name ? name : "?");
            if (name) XFree(name);
        }
    }
    if (data) XFree(data);
    return names;
}

// WM_STATE's first field, which a window manager sets on the windows it
// manages.
std::string wmStateName(Display* d, Window w) {
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name = "(not set)";
    if (XGetWindowProperty(d, w, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) == Success &&
        type == wmState && format == 32 && count >= 1) {
        const long state = reinterpret_cast<const long*>(data)[0];
        // A value other than these three is shown as its number, so 2 gives "2".
        name = state == NormalState ? "Normal" : state == IconicState ? "Iconic" : state == WithdrawnState
                                                                                       ? "Withdrawn"
                                                                                       : std::to_string(state);
    }
    if (data) XFree(data);
    return name;
}

}  // namespace

std::string XClient::describeFocus() {
    if (!display_) return "no connection";
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    // None and PointerRoot are special values, not windows, and must be sorted out before any
    // window query.
    if (focus == None) return "None";
    if (focus == PointerRoot) return "PointerRoot";
    std::string text = hexId(focus);
    if (focus == DefaultRootWindow(display_)) return text + ", the root window";
    auto info = window(focus);
    if (!info) return text + ", gone";
    if (!info->name.empty()) text += " \"" + info->name + "\"";
    return text + ", " + std::to_string(info->width) + " x " + std::to_string(info->height) + "+" +
           std::to_string(info->x) + "+" + std::to_string(info->y);
}

std::string XClient::describeWindowState(unsigned long id) {
    if (!display_) return "no connection";
    XWindowAttributes a;
    // The test for 0 comes first, so an id of 0 sends no request and counts no error.
    if (id == 0 || !XGetWindowAttributes(display_, id, &a)) return "gone";
    // Each part is read by a request of its own, so the window may go in between; that is why it
    // is checked a second time.
    auto info = window(id);
    if (!info) return "gone";
    std::string text = hexId(id) + " \"" + info->name + "\", " + std::to_string(info->width) + " x " +
                       std::to_string(info->height) + "+" + std::to_string(info->x) + "+" + std::to_string(info->y);
    text += "\nmap state: " + std::string(mapStateName(a.map_state));
    text += "\n_NET_WM_STATE: " + netWmStateNames(display_, id);
    text += "\nWM_STATE: " + wmStateName(display_, id);
    return text;
}

// 'f' gives 0x66. Case matters: 'F' gives 0x46, a shifted keysym, for which the taps add Shift.
// The cast keeps codes above 127 from turning negative where char is signed.
unsigned long keysymOf(char c) {
    // Latin-1 keysyms equal the character codes of printable ASCII.
    return static_cast<unsigned char>(c);
}

}  // namespace e2e
