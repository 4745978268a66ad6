// The fixture of tests that judge what the program shows at a time of its
// own clock: the program started with its frame clock held by a preloaded
// library (libpyrelux_held_clock.so) and its frames counted by the swap
// counter, so that a busy machine only makes the test slower. The clock
// stands at 0 from the start; the test stands it at other times, moves it
// on a step a frame or lets it run, and waits for a frame drawn at the time
// it set.
#pragma once
#include <cstdint>
#include <string>

#include "demo_fixture.h"

namespace e2e {

// A frame's step on the advancing clock: 12.5 frames a second of the
// program's clock. Under 0.1 s, the step the frame driver still takes as it
// comes, with room for the rounding of its seconds to single precision.
constexpr double kClockStep = 0.08;

class HeldClockTest : public DemoTest {
protected:
    // Starts the program as launch(how) does, with its clock standing at 0;
    // true once its first frame is presented.
    bool launchHeld(Launch how = {});
    // Stands the clock at `seconds` (never before where it stood); true once
    // a frame drawn at that time is presented.
    bool holdClockAt(double seconds);
    // Moves the clock on from where it stands to `seconds` in steps of
    // kClockStep, one a frame, and stands it there: the scene moves as at a
    // steady frame rate, however slow the frames are. True once a frame
    // drawn at that time is presented.
    bool advanceClockTo(double seconds);
    // Lets the clock run on in real time from where it stands.
    void runClock();
    // True once a frame begun after the call is presented: the effect of
    // keys sent before it, say.
    bool nextFrames();
    long frames() const;

private:
    bool writeControl(const std::string& line);
    // True once two frames beyond `count` are presented: the second read
    // the clock after the first was swapped. The counter waits for the X
    // server to take each frame before it counts it, so a capture taken
    // then shows that frame or a later one.
    bool twoFramesAfter(long count, double limitSeconds);

    std::string controlFile_;
    std::string countFile_;
    // Where the clock stands, or where it ran on from.
    int64_t clockMs_ = 0;
};

}  // namespace e2e
