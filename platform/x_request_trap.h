// Requests on one X connection whose refusal is an answer, not a fault:
// while a trap lives, an error on that connection is noted instead of
// ending the program; errors on other connections go to the handler that
// was in place.
#pragma once

typedef struct _XDisplay Display;

namespace pyrelux {

class XRequestTrap {
public:
    explicit XRequestTrap(Display* display);
    ~XRequestTrap();
    XRequestTrap(const XRequestTrap&) = delete;
    XRequestTrap& operator=(const XRequestTrap&) = delete;

    // Waits for the server's answers to every request so far; true if it
    // refused one since the trap was set.
    bool refused();

private:
    Display* display_;
};

}  // namespace pyrelux
