// Writing a failing test's folder, and the parts of its state.txt that come
// from /proc and the swap counter's file.
#include "failure_dump.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "child_command.h"
#include "demo_process.h"
#include "process_report.h"
#include "process_watch.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

constexpr const char* kStateFileName = "state.txt";
constexpr int kFrameAgesShown = 10;

// A file that cannot be opened leaves the stream failed, so this returns false; writeFailureFolder
// relies on that to notice a missing folder, since saveShots gives 0 both for that and for no
// shots.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return out.good();
}

}  // namespace

int saveShots(const std::string& dir, const KeptShots& shots) {
    if (!prepareEmptyDir(dir)) return 0;
    int saved = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%02zu_", i);
        // The number is the shot's place in the list, so equal labels do not collide and a failed
        // save leaves a gap: if the second of three fails, 00_ and 02_ remain and 2 is returned.
        if (savePpm(shots[i].second, dir + "/" + prefix + shots[i].first + ".ppm")) ++saved;
    }
    return saved;
}

std::vector<KeptLog> logsIn(const std::string& folder) {
    std::vector<KeptLog> logs;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".log" || !fileHasContent(entry.path())) continue;
        std::string name = fs::relative(entry.path(), folder, ec).string();
        // The copies lie side by side in one folder, where a '/' would point into a subfolder:
        // a/b.log becomes a_b.log.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        logs.push_back({entry.path(), name});
    }
    return logs;
}

std::string writeFailureFolder(const std::string& dir, const std::string& state, const KeptShots& shots,
                               const std::vector<KeptLog>& logs) {
    // Must come before any other write, as it empties dir; it does so even with no shots.
    const int saved = saveShots(dir, shots);
    if (!writeText(dir + "/" + kStateFileName, state)) return "cannot write the failure's state into " + dir;
    std::string held = kStateFileName;
    held += saved ? ", " + std::to_string(saved) + " screenshot" + (saved == 1 ? "" : "s") : ", no screenshot";
    for (const KeptLog& log : logs) {
        if (!fileHasContent(log.path)) continue;
        std::error_code ec;
        fs::copy_file(log.path, fs::path(dir) / log.name, fs::copy_options::overwrite_existing, ec);
        // Named only once copied, so the message lists no file that is absent.
        if (!ec) held += ", " + log.name;
    }
    return "the failing run's state: " + dir + " (" + held + ")";
}

std::string presentedFramesText(const std::string& command) {
    if (command.empty()) return "not counted: the program was not started";
    const std::string countFile = countFileOf(command);
    if (countFile.empty()) return "not counted: the program runs without the swap counter";
    const long frames = presentedFrames(countFile);
    if (frames == 0) return "0 (" + countFile + ")";
    return std::to_string(frames) + ", the last ones seconds ago: " + lastFrameAges(countFile, kFrameAgesShown);
}

std::string procStatusText(pid_t pid) {
    // A pid of 0 or less is not looked up and reads as ended; an ended child keeps its /proc entry
    // until it is waited for.
    const std::string status = pid > 0 ? readFile("/proc/" + std::to_string(pid) + "/status") : "";
    return status.empty() ? "process " + std::to_string(pid) + " has ended\n" : status;
}

}  // namespace e2e
