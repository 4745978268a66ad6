// Scratch folders under the system's temporary folder that go away however
// the test program ends. Their owner removes them as usual; what is still
// there is removed when the program exits (freeglut ends it with exit(1)
// when it loses its display, skipping every destructor) or is ended by a
// signal (Ctrl-C, a kill). A program killed outright (ctest's timeout) cannot
// clean up: its folders carry its process id, and the next program that makes
// one of the same kind removes those whose owner has gone.
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace scratch {

struct Registered {
    std::string path;
    pid_t owner;  // a forked child (a death test's) leaves the folder alone
};

// Never destroyed: the removal at exit runs after the static destructors
// of everything made after it was registered.
inline std::vector<Registered>& registered() {
    static auto* folders = new std::vector<Registered>;
    return *folders;
}

inline std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

inline void removeOwnFolders() {
    const pid_t self = getpid();
    std::error_code ignored;
    for (const Registered& folder : registered())
        if (folder.owner == self) std::filesystem::remove_all(folder.path, ignored);
}

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGABRT};

// Removes the folders, then ends the program by the same signal as it would
// have ended without this handler.
inline void removeAndEnd(int signal) {
    removeOwnFolders();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

inline void installRemovalOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(removeOwnFolders);
    for (int signal : kEndingSignals) {
        if (std::signal(signal, removeAndEnd) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
}

// Removes the folders "<prefix><pid>-*" left by programs that have ended.
inline void removeOrphans(const std::filesystem::path& parent, const std::string& prefix) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        const pid_t owner = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        if (owner == getpid() || std::filesystem::exists("/proc/" + std::to_string(owner))) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

// Makes "<parent>/<prefix><pid>-XXXXXX" and registers it for removal; the
// path, or an empty string when it could not be made.
inline std::string makeFolder(const std::filesystem::path& parent, const std::string& prefix) {
    std::lock_guard<std::mutex> hold(registryLock());
    installRemovalOnce();
    removeOrphans(parent, prefix);
    std::string pattern = (parent / (prefix + std::to_string(getpid()) + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return "";
    registered().push_back({name.data(), getpid()});
    return name.data();
}

// Removes a folder made by makeFolder and forgets it.
inline void removeFolder(const std::string& path) {
    std::lock_guard<std::mutex> hold(registryLock());
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    auto& folders = registered();
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                                 [&](const Registered& folder) { return folder.path == path; }),
                  folders.end());
}

}  // namespace scratch
