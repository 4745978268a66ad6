// A busy machine for one test, kept to one core: the test pins itself there
// before it starts the X server, the window manager and the program, which
// inherit the core, then starts busy processes on the same core. So the
// program and its server compete for the CPU as on a loaded laptop, while
// the rest of a parallel test run keeps the other cores, even on a machine
// of two.
#pragma once
#include <sched.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

class CpuLoad {
public:
    CpuLoad() = default;
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;
    ~CpuLoad();

    // Pins the calling process, and so everything it starts from now on,
    // to one of the cores it may use; which one depends on the process id,
    // so that parallel tests spread out.
    bool pinHere();
    // Starts spinnersPerCore busy processes on the pinned core; each ends
    // by itself after maxSeconds, should stop() never come.
    bool start(int spinnersPerCore, double maxSeconds);
    // Ends the busy processes and gives the calling process its cores back.
    void stop();
    // "3", for the test's record.
    std::string coresText() const;

private:
    std::vector<int> cores_;
    std::vector<pid_t> spinners_;
    cpu_set_t original_{};
    bool pinned_ = false;
};

}  // namespace e2e
