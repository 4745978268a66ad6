// A busy machine for one test, kept to one or two cores: the test pins
// itself there before it starts the X server, the window manager and the
// program, which inherit the cores, then starts busy processes on the same
// cores. So the program competes for the CPU as on a loaded laptop, while
// the rest of a parallel test run keeps the other cores.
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
    // to two of the cores it may use (one when it has only one); which two
    // depends on the process id, so that parallel tests spread out.
    bool pinHere();
    // Starts spinnersPerCore busy processes for each pinned core; each ends
    // by itself after maxSeconds, should stop() never come.
    bool start(int spinnersPerCore, double maxSeconds);
    // Ends the busy processes and gives the calling process its cores back.
    void stop();
    // "3,4", for the test's record.
    std::string coresText() const;

private:
    std::vector<int> cores_;
    std::vector<pid_t> spinners_;
    cpu_set_t original_{};
    bool pinned_ = false;
};

}  // namespace e2e
