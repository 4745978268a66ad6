// Reading a process's state, kernel wait, open files and group from /proc,
// and the file checks of failure messages.
#include "process_report.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_command.h"
#include "process_cpu_time.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

std::string procPath(pid_t pid, const char* entry) { return "/proc/" + std::to_string(pid) + "/" + entry; }

// A file that cannot be opened gives an empty string, since getline leaves the line untouched on a
// failed stream; callers take that as a process that is gone.
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The process group: the 5th field of /proc/PID/stat, the 3rd after the
// command name's closing parenthesis.
pid_t processGroupOf(pid_t pid) {
    const std::string stat = firstLine(procPath(pid, "stat"));
    // The command name may itself hold spaces and parentheses, so the search runs from the end: in
    // "42 (a) b) S 1 42" the fields start after the second ")".
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return -1;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state;
    // The group stays -1 when the text ends before it, and so matches no real group.
    long parent = 0, group = -1;
    fields >> state >> parent >> group;
    return static_cast<pid_t>(group);
}

}  // namespace

std::string processState(pid_t pid) {
    std::ifstream in(procPath(pid, "status"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("State:", 0) == 0) {
            // 6 is the length of "State:"; the tab after it is skipped, so "State:\tS (sleeping)"
            // gives "S (sleeping)".
            const size_t value = line.find_first_not_of(" \t", 6);
            return value == std::string::npos ? "" : line.substr(value);
        }
    }
    return "";
}

std::string kernelWait(pid_t pid) { return firstLine(procPath(pid, "wchan")); }

std::vector<std::string> openFiles(pid_t pid) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    // With the error code, a folder that cannot be opened is an empty range instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(procPath(pid, "fd"), ec)) {
        const std::string name = entry.path().filename();
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry.path(), unreadable);
        // A descriptor can be closed between the listing and the reading of its link; it is then
        // left out.
        if (!unreadable) found.emplace_back(std::stoi(name), target.string());
    }
    // The pairs sort by number, which puts 2 before 10; sorted as text, 10 would come first.
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (const auto& [fd, target] : found) files.push_back(std::to_string(fd) + " " + target);
    return files;
}

std::vector<pid_t> processGroupMembers(pid_t group) {
    std::vector<pid_t> members;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        // Other entries of /proc, such as "self", are no processes, and std::stoi would throw on
        // them.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (processGroupOf(pid) == group) members.push_back(pid);
    }
    std::sort(members.begin(), members.end(), [group](pid_t a, pid_t b) {
        // When just one of the two is the leader it goes first, otherwise the lower id does: for
        // group 50, the members 30, 50, 70 come out as 50, 30, 70.
        return (a == group) != (b == group) ? a == group : a < b;
    });
    return members;
}

std::string describeProcess(pid_t pid) {
    const std::string state = processState(pid);
    if (pid <= 0 || state.empty()) return "process " + std::to_string(pid) + " has ended";
    std::ostringstream out;
    out << firstLine(procPath(pid, "comm")) << " (" << pid << "): state " << state << ", ";
    const std::string wait = kernelWait(pid);
    if (wait.empty() || wait == "0")
        out << "not waiting in the kernel";
    else
        out << "waiting in the kernel at " << wait;
    out << ", " << cpuSeconds(pid) << " s of CPU; open files:";
    for (const std::string& file : openFiles(pid)) out << "\n    " << file;
    return out.str();
}

std::string fileTail(const std::string& path, int lines) {
    const std::string text = readFile(path);
    size_t start = text.size();
    // A last line without its newline counts as a line.
    if (start > 0 && text[start - 1] == '\n') --start;
    // Walks back to the newline before the wanted lines: for "a\nb\nc\n" and 2 lines, start goes
    // from 5 to 2, which leaves "b\nc\n". With fewer lines than asked it reaches 0 and the whole
    // text is returned.
    for (int seen = 0; start > 0; --start) {
        if (text[start - 1] == '\n' && ++seen == lines) break;
    }
    return text.substr(start);
}

bool fileHasContent(const std::string& path) {
    std::error_code ec;
    // The error code is tested last because a failed file_size returns the largest value, which
    // would pass as content.
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

std::string fileMention(const std::string& path) {
    const std::string name = fs::path(path).filename();
    std::error_code ec;
    if (!fs::exists(path, ec)) return "no " + name + " was written";
    return fileHasContent(path) ? "see " + path : name + " is empty";
}

}  // namespace e2e
