// The window's history, read by a thread of its own through XCB: XCB hands
// each request's error back with its reply, so reading the state of a
// window that is gone fails there and never reaches the test's Xlib error
// handler, which counts the errors of the test's own requests.
#include "window_history.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <poll.h>
#include <unistd.h>

namespace e2e {
namespace {

// A history that reaches its bound keeps its first lines, which show how
// the window began, and drops the oldest of the rest.
constexpr size_t kMaxLines = 600;
constexpr size_t kKeptFirstLines = 60;
// Together with kKeptFirstLines this must not exceed kMaxLines, or the erase in record() would run
// past the end of the lines: here 60 + 150 = 210 of 600.
constexpr size_t kDroppedLines = 150;
constexpr uint8_t kSentByClient = 0x80;  // the response type's bit for SendEvent

}  // namespace

// The XCB side of the history. It takes no lock: start() fills it before the thread exists, run()
// uses it on that thread, and stop() frees it after the join.
struct WindowHistory::Connection {
    using Kind = WindowHistory::Kind;

    xcb_connection_t* xcb = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t netWmState = 0;
    // Kept so that a name costs one round trip to the server, not one for each event that carries
    // it.
    std::map<xcb_atom_t, std::string> atomNames;

    ~Connection() {
        if (xcb) xcb_disconnect(xcb);
    }

    xcb_atom_t atom(const char* name) {
        // The 0 has the server create the atom if nobody has used the name yet, so events can be
        // matched even when the window manager interns it later.
        auto cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(std::string(name).size()), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }

    const std::string& nameOf(xcb_atom_t atom) {
        auto known = atomNames.find(atom);
        if (known != atomNames.end()) return known->second;
        std::string name = "?";
        xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(xcb, xcb_get_atom_name(xcb, atom), nullptr);
        // The name in the reply has no terminating zero, so its length has to be passed along.
        if (reply) name.assign(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
        std::free(reply);
        return atomNames[atom] = name;
    }

    // "FULLSCREEN FOCUSED", without the common prefix; "none"; "gone" once
    // the window is.
    std::string stateWords() {
        // Reads without deleting, up to 64 items of 32 bits, which is 64 atoms.
        auto cookie = xcb_get_property(xcb, 0, window, netWmState, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(xcb, cookie, nullptr);
        if (!reply) return "gone";
        std::string words;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The length is in bytes, so 8 bytes are two atoms. A window without the property answers
        // with format 0, which gives a count of 0 and the word "none".
        const int count = reply->format == 32 ? xcb_get_property_value_length(reply) / 4 : 0;
        const std::string prefix = "_NET_WM_STATE_";
        for (int i = 0; i < count; ++i) {
            std::string word = nameOf(atoms[i]);
            if (word.rfind(prefix, 0) == 0) word.erase(0, prefix.size());
            words += (words.empty() ? "" : " ") + word;
        }
        std::free(reply);
        return words.empty() ? "none" : words;
    }

    std::string focusWords(const xcb_focus_in_event_t& focus) {
        // Both tables are indexed by the protocol's own numbers, so their order matters: detail 3
        // is nonlinear, mode 1 is the start of a grab. Normal mode, 0, adds no words.
        static const char* const kDetails[] = {"ancestor", "virtual",  "inferior",      "nonlinear",
                                               "nonlinear virtual", "pointer", "pointer root", "none"};
        static const char* const kModes[] = {"", ", as a grab starts", ", as a grab ends", ", while grabbed"};
        const bool in = (focus.response_type & ~kSentByClient) == XCB_FOCUS_IN;
        return std::string(in ? "focus in (" : "focus out (") + (focus.detail < 8 ? kDetails[focus.detail] : "?") +
               (focus.mode < 4 ? kModes[focus.mode] : "") + ")";
    }

    // "toggle FULLSCREEN" and the like, from a _NET_WM_STATE request.
    std::string requestWords(const xcb_client_message_event_t& request) {
        static const char* const kActions[] = {"remove", "add", "toggle"};
        const uint32_t action = request.data.data32[0];
        std::string words = action < 3 ? kActions[action] : "?";
        // One request can name two states; the second is 0 when there is just one. The names keep
        // their prefix here, as in "toggle _NET_WM_STATE_FULLSCREEN".
        for (int i = 1; i <= 2; ++i) {
            if (request.data.data32[i] != 0) words += " " + nameOf(request.data.data32[i]);
        }
        return words;
    }

    // The event in words, and what it means; no words for the events the
    // history leaves out. Events come from the window itself and, for the
    // requests to the window manager, from the root window, which also
    // reports its children's changes: those reported on the root are left
    // to the window's own.
    std::pair<std::string, Kind> describe(const xcb_generic_event_t& event, Shape& shape) {
        char line[160];
        // Without the SendEvent bit, an event sent by a client reaches the same case as one from
        // the server. Errors of requests without a reply arrive here too, with type 0, and fall to
        // the default.
        switch (event.response_type & ~kSentByClient) {
            case XCB_CONFIGURE_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
                // The same change is also reported through the root's event mask, with the root in
                // e.event; taking both would record it twice.
                if (e.event != window || e.window != window) return {"", Kind::Other};
                // The signs come from %+d: 800 by 600 at x 10, y -5 reads "configure 800 x
                // 600+10-5".
                std::snprintf(line, sizeof line, "configure %d x %d%+d%+d%s", e.width, e.height, e.x, e.y,
                              (event.response_type & kSentByClient) ? ", sent by the window manager" : "");
                shape.width = e.width;
                shape.height = e.height;
                return {line, Kind::Change};
            }
            case XCB_MAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
                // The kind does not matter when the words are empty: run() skips such an event
                // before it counts anything.
                return {e.event == window ? "mapped" : "", Kind::Change};
            }
            case XCB_UNMAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
                return {e.event == window ? "unmapped" : "", Kind::Change};
            }
            case XCB_REPARENT_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
                return {e.event == window ? "reparented" : "", Kind::Change};
            }
            case XCB_DESTROY_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
                return {e.event == window ? "destroyed" : "", Kind::Change};
            }
            case XCB_FOCUS_IN:
            case XCB_FOCUS_OUT:
                return {focusWords(reinterpret_cast<const xcb_focus_in_event_t&>(event)), Kind::Other};
            case XCB_CLIENT_MESSAGE: {
                const auto& e = reinterpret_cast<const xcb_client_message_event_t&>(event);
                // These messages arrive through the root, so e.window, the window the request is
                // about, is what tells this window's requests from those for others.
                if (e.window != window || e.type != netWmState || e.format != 32) return {"", Kind::Other};
                return {"_NET_WM_STATE asked: " + requestWords(e), Kind::StateRequest};
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                if (e.window != window) return {"", Kind::Other};
                if (e.atom == netWmState) {
                    // The event carries the atom but not its value, so the state is read now, with
                    // a round trip to the server.
                    const std::string words = stateWords();
                    shape.stateKnown = words != "gone";
                    // The added spaces make this a match of a whole word, wherever it stands: "
                    // FULLSCREEN FOCUSED " contains " FULLSCREEN ".
                    shape.fullScreenState = (" " + words + " ").find(" FULLSCREEN ") != std::string::npos;
                    return {"_NET_WM_STATE " + words, Kind::StateWritten};
                }
                const std::string& name = nameOf(e.atom);
                if (name == "WM_STATE" || name == "WM_NORMAL_HINTS" || name == "_NET_FRAME_EXTENTS")
                    return {name + " changed", Kind::Other};
                return {"", Kind::Other};
            }
            default:
                return {"", Kind::Other};
        }
    }
};

// Defined here and not in the header, because the unique_ptr member needs the complete Connection
// type.
WindowHistory::WindowHistory() = default;

// A std::thread destroyed while still joinable ends the program, so the thread has to be joined
// first.
WindowHistory::~WindowHistory() { stop(); }

bool WindowHistory::start(const std::string& display, unsigned long window) {
    stop();
    auto connection = std::make_unique<Connection>();
    connection->xcb = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, so the error is asked for here; the
    // unique_ptr then frees it through ~Connection.
    if (xcb_connection_has_error(connection->xcb)) return false;
    connection->window = static_cast<xcb_window_t>(window);
    connection->netWmState = connection->atom("_NET_WM_STATE");
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE |
                          XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(connection->xcb, connection->window, XCB_CW_EVENT_MASK, &mask);
    // The requests to the window manager, sent to the root window.
    const xcb_setup_t* setup = xcb_get_setup(connection->xcb);
    // Clients send their _NET_WM_STATE requests to the root with this mask among the receivers.
    // Unlike SubstructureRedirect, which one client at a time can hold, it can be selected beside
    // the window manager.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection->xcb, xcb_setup_roots_iterator(setup).data->root, XCB_CW_EVENT_MASK,
                                 &rootMask);
    if (pipe(stopPipe_) != 0) return false;
    {
        // The block ends before record() below, which locks the same mutex; that mutex is not
        // recursive.
        std::lock_guard<std::mutex> lock(mutex_);
        since_ = std::chrono::steady_clock::now();
        lines_.clear();
        counts_ = Settling{};
        shapes_.clear();
        lastChange_ = since_;
    }
    const double monotonic = std::chrono::duration<double>(since_.time_since_epoch()).count();
    char start[96];
    std::snprintf(start, sizeof start, "watched from %.3f s of the monotonic clock: _NET_WM_STATE ", monotonic);
    // The state is read after the events were selected, so a change made meanwhile shows in this
    // read or comes as an event. This first state goes into the text but not into shapes_.
    record(start + connection->stateWords());
    // Must come before the thread starts, since run() uses connection_ at once and without a lock.
    connection_ = std::move(connection);
    thread_ = std::thread([this] { run(); });
    return true;
}

void WindowHistory::stop() {
    // Not joinable before a start or after an earlier stop, so stop() can be repeated. A thread
    // whose run() has already returned is still joinable and is joined here too.
    if (thread_.joinable()) {
        // A byte on the pipe wakes the thread's poll and ends it; a pipe
        // with room for a byte does not refuse one.
        const char stopByte = 0;
        [[maybe_unused]] const ssize_t written = write(stopPipe_[1], &stopByte, 1);
        thread_.join();
    }
    // Closed after the join, because the thread polls the read end. The -1 keeps a second stop()
    // from closing a number that may by then belong to another file.
    for (int& fd : stopPipe_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    connection_.reset();
}

void WindowHistory::run() {
    pollfd watched[2] = {{xcb_get_file_descriptor(connection_->xcb), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    while (!xcb_connection_has_error(connection_->xcb)) {
        // The queue is emptied before each poll: a round trip inside describe() can move events
        // from the socket into XCB's queue, where poll on the descriptor would not see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->xcb)) {
            // A fresh one for each event, so that a size or state from the one before does not
            // carry over.
            Shape shape;
            const auto [line, kind] = connection_->describe(*event, shape);
            std::free(event);
            if (line.empty()) continue;
            record(line);
            count(kind, shape);
        }
        xcb_flush(connection_->xcb);
        if (poll(watched, 2, -1) < 0 || (watched[1].revents & POLLIN)) return;
    }
}

void WindowHistory::count(Kind kind, const Shape& shape) {
    // Focus changes and the hints' changes are of this kind: they appear in the text but do not
    // restart the quiet time.
    if (kind == Kind::Other) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // A map or unmap has neither size nor state, so it restarts the quiet time without adding a
    // shape.
    if (shape.width >= 0 || shape.stateKnown) shapes_.push_back(shape);
    lastChange_ = std::chrono::steady_clock::now();
    if (kind == Kind::StateRequest) {
        // Each new state answers one request: two requests and then one write leave stateRequests
        // at 2 and unansweredRequests at 1. A write with none pending leaves the count at 0.
        ++counts_.stateRequests;
        ++counts_.unansweredRequests;
    } else if (kind == Kind::StateWritten && counts_.unansweredRequests > 0) {
        --counts_.unansweredRequests;
    }
}

WindowHistory::Settling WindowHistory::settling() {
    std::lock_guard<std::mutex> lock(mutex_);
    Settling now = counts_;
    // Worked out at the moment of the call, in the copy; the field in counts_ is not kept up to
    // date.
    now.quietSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastChange_).count();
    return now;
}

std::vector<WindowHistory::Shape> WindowHistory::shapesSince(size_t& from) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Shape> recent;
    // With three shapes seen, from = 0 returns all three and becomes 3; the next call returns none
    // until a fourth comes. An index left from before a restart, beyond the cleared list, also
    // returns none and is set back.
    if (from < shapes_.size()) recent.assign(shapes_.begin() + static_cast<long>(from), shapes_.end());
    from = shapes_.size();
    return recent;
}

void WindowHistory::mark(const std::string& what) { record("test: " + what); }

void WindowHistory::record(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken under the lock, so that lines from the thread and from mark() stand in the order of
    // their times. It is the time of recording, not the server's.
    const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%8.3f s  ", at);
    if (lines_.size() >= kMaxLines) {
        // At 600 lines, 150 go and the "..." comes in, leaving 451 before the new line. The next
        // time, the old "..." is the first one erased, so there is a single mark in the text.
        lines_.erase(lines_.begin() + kKeptFirstLines, lines_.begin() + kKeptFirstLines + kDroppedLines);
        lines_.insert(lines_.begin() + kKeptFirstLines, "     ...");
    }
    lines_.push_back(stamp + line);
}

std::string WindowHistory::text() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += "  " + line + "\n";
    return all;
}

}  // namespace e2e
