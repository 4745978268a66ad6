// The two installed trees that the installed-command tests run, both made
// by the test run's fixtures first: a prefix install, which keeps bin/,
// libexec/pyrelux/ and share/pyrelux/, and the Debian package unpacked, laid
// out under /usr as Debian lays out games. A sanitizer build makes no
// package (the package holds a release build of the program), and runs the
// prefix install alone.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

// One installed tree: where it lies on disk, the prefix its paths were made
// for, and its three folders under that prefix.
struct Install {
    std::string name;
    std::string root;
    std::string prefix;
    std::string commandDir, programDir, imageDir;

    std::string launcher() const { return root + "/" + commandDir + "/pyrelux"; }
    std::string program() const { return root + "/" + programDir + "/pyrelux"; }
    std::string images() const { return root + "/" + imageDir; }
    std::string menuEntry() const;
};

enum class InstallKind { Prefix, Package };

// The trees this build's fixtures make.
std::vector<InstallKind> installedKinds();
Install installOf(InstallKind kind);
// "Prefix" or "Package", for test names and messages.
std::string kindName(InstallKind kind);
void PrintTo(InstallKind kind, std::ostream* out);

// A copy of the installed tree at root (links kept as links), for a test
// that damages it. Empty error when it is made, else why not.
Install copyOfInstall(const Install& original, const std::string& root, std::string& error);

// An emptied folder of the running test's own under the build folder.
std::string scratchFolder(const std::string& suffix = "");
// The path with every link resolved, or a note that it does not exist.
std::string canonical(const std::string& path);

}  // namespace e2e
