// The fixture of tests that watch the program from outside while its window
// cannot be seen: the program started with a swap counter preloaded, the
// frames it presents, waits for frames to come or to stop, and the CPU time
// and frames of a stretch of time.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "demo_fixture.h"

namespace e2e {

class FrameCountingTest : public DemoTest {
protected:
    // What a stretch of time cost the program.
    struct Stretch {
        double cpuSeconds = 0.0;
        long frames = 0;
    };

    // Starts the program counting its frames on the desktop, with the
    // NAME=VALUE settings of environment added to its own; true once its
    // first frame is presented.
    bool startCounting(Desktop desktop, const std::vector<std::string>& environment = {});
    long frames() const;
    // Seconds until a frame beyond `count` is presented, or nothing within
    // the limit.
    std::optional<double> framesAfter(long count, double limitSeconds) const;
    // True once no frame has come for a second, within limitSeconds.
    bool framesStop(double limitSeconds) const;
    // The CPU time and frames of the next `seconds`.
    Stretch measureStretch(double seconds);
    // The last frames' ages in seconds, for failure messages.
    std::string lastFrames() const;
    // The file the frames are counted into.
    const std::string& countFile() const { return countFile_; }

private:
    std::string countFile_;
};

}  // namespace e2e
