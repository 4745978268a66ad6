// Where the fixtures put the two installed trees, and their layouts.
#include "installed_trees.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "demo_process.h"

namespace e2e {
namespace fs = std::filesystem;

std::string Install::menuEntry() const { return root + "/share/applications/" PYRELUX_APP_ID ".desktop"; }

// The layouts users get: their own prefix keeps bin/, libexec/ and share/;
// the package follows Debian's policy for games.
Install installOf(InstallKind kind) {
    // For the prefix install root and prefix are the same folder, so its files lie where its own
    // paths say.
    if (kind == InstallKind::Prefix) {
        return {"Prefix", INSTALLED_PREFIX, INSTALLED_PREFIX, "bin", "libexec/pyrelux", "share/pyrelux"};
    }
#ifdef PACKAGE_ROOT
    // Here the two differ: the launcher lies at PACKAGE_ROOT/usr/games/pyrelux, while prefix gives
    // the path once installed, /usr/games/pyrelux.
    return {"Package", PACKAGE_ROOT "/usr", "/usr", "games", "lib/games/pyrelux", "share/games/pyrelux"};
#else
    // An empty root leaves no usable paths, but kindName still needs the name; installedKinds
    // leaves this kind out.
    return {"Package", "", "/usr", "games", "lib/games/pyrelux", "share/games/pyrelux"};
#endif
}

std::vector<InstallKind> installedKinds() {
#ifdef PACKAGE_ROOT
    return {InstallKind::Prefix, InstallKind::Package};
#else
    return {InstallKind::Prefix};
#endif
}

std::string kindName(InstallKind kind) { return installOf(kind).name; }

void PrintTo(InstallKind kind, std::ostream* out) { *out << kindName(kind); }

Install copyOfInstall(const Install& original, const std::string& root, std::string& error) {
    // Only root changes, so launcher(), program() and images() point into the copy while prefix
    // stays the original's.
    Install copy = original;
    copy.root = root;
    std::error_code ec;
    // The parent of root must already exist: the copy creates root itself, not the folders above
    // it.
    fs::copy(original.root, copy.root, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    error = ec ? "cannot copy " + original.root + ": " + ec.message() : "";
    return copy;
}

std::string scratchFolder(const std::string& suffix) {
    const std::string folder = testOutputDir() + "/runs/" + testName() + suffix;
    // A failure is recorded without ending the test, and the path is returned all the same.
    EXPECT_TRUE(prepareEmptyDir(folder)) << "cannot prepare " << folder;
    return folder;
}

std::string canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    // The note begins with a parenthesis, so it never equals a resolved path, which begins with a
    // slash.
    return ec ? "(" + path + " not found)" : p.string();
}

}  // namespace e2e
