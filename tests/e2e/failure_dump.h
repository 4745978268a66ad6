// The folder a failing end-to-end test leaves behind, written before the
// test ends its processes: state.txt (what the test could still read of the
// program, its window and the session), the screenshots, and copies of the
// logs that hold something.
#pragma once
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "screenshot.h"

namespace e2e {

using KeptShots = std::vector<std::pair<std::string, Image>>;

// Saves the shots as numbered PPM files (00_label.ppm, ...) into dir,
// which is emptied first; the number saved.
int saveShots(const std::string& dir, const KeptShots& shots);

// A log to copy into the folder, and the copy's name there.
struct KeptLog {
    std::string path;
    std::string name;
};
// The logs of a session's folder that hold something (*.log at any depth:
// the window manager's talk, openbox's own log in its cache folder, the
// compositor's), each named by its path in the folder, '/' made '_'.
std::vector<KeptLog> logsIn(const std::string& folder);

// Empties dir and writes state.txt, the shots and a copy of each log that
// holds something. Returns the message's line, which names the folder and
// what it holds.
std::string writeFailureFolder(const std::string& dir, const std::string& state, const KeptShots& shots,
                               const std::vector<KeptLog>& logs);

// The program's frames as the swap counter preloaded into it counts them,
// when the command that started it is a counting command (process_watch.h),
// or why there is no count.
std::string presentedFramesText(const std::string& command);

// /proc/PID/status as it stands, or a line saying the process has ended.
std::string procStatusText(pid_t pid);

}  // namespace e2e
