// The fixture of tests that judge what the program shows at a time of its
// own clock: the program started with its frame clock held by a preloaded
// library (libpyrelux_held_clock.so) and its frames counted by the swap
// counter, so that a busy machine only makes the test slower. The clock
// stands at 0 from the start; the test stands it at other times or lets it
// run, and waits for a frame drawn at the time it set.
#pragma once
#include <cstdint>
#include <string>

#include "demo_fixture.h"

namespace e2e {

class HeldClockTest : public DemoTest {
protected:
    // Starts the program as launch(how) does, with its clock standing at 0;
    // true once its first frame is presented.
    bool launchHeld(Launch how = {});
    // Stands the clock at `seconds` (never before where it stood); true once
    // a frame drawn at that time is presented.
    bool holdClockAt(double seconds);
    // Lets the clock run on from `seconds`, where it stands.
    void runClockFrom(double seconds);
    // The program's clock now, in seconds, as the test has set it.
    double programClock() const;
    // Waits until the running clock reads `seconds`; true once a frame drawn
    // at that time or later is presented.
    bool framesFrom(double seconds);
    long frames() const;

private:
    bool writeControl(const std::string& line);
    // True once two frames beyond `count` are presented: the second read
    // the clock after the first was swapped.
    bool twoFramesAfter(long count);

    std::string controlFile_;
    std::string countFile_;
    bool running_ = false;
    int64_t clockMs_ = 0;
    int64_t sinceNs_ = 0;
};

}  // namespace e2e
