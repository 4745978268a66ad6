// The check of the program's line about images it could not read, shared by
// the broken-image runs and the installed launcher's.
#include "unread_images_said.h"

#include <algorithm>

#include "child_command.h"
#include "demo_process.h"

namespace e2e {

std::string stderrOf(const std::string& runDir) { return readFile(runDir + "/stderr.txt"); }

// The checks run in order and the first that fails decides the answer, so later ones can rely on
// earlier ones.
std::string unreadImagesProblem(const std::string& said, const std::vector<std::string>& unread,
                                const std::string& folder) {
    const std::string quoted = "\n--- stderr:\n" + said + "---";
    if (unread.empty()) return said.empty() ? "" : "something on stderr with every image read" + quoted;
    if (said.empty()) return "nothing on stderr" + quoted;
    // One newline that is also the last character means a single finished line: "a\nb" has one
    // newline but ends in b, so it fails.
    if (std::count(said.begin(), said.end(), '\n') != 1 || said.back() != '\n') return "not one line" + quoted;
    if (said.rfind("pyrelux: ", 0) != 0) return "the line does not start with \"pyrelux: \"" + quoted;
    // The semicolon closes the path, so a deeper folder such as /a/b/c does not pass for /a/b.
    const std::string where = " in " + folder + ";";
    const size_t at = said.find(where);
    if (at == std::string::npos) return "the line does not name the folder as \"" + where + "\"" + quoted;
    if (said.find("drawn without", at) == std::string::npos) return "the line does not say the scene is drawn without them" + quoted;
    // The names come before the folder, in load order.
    const std::string names = said.substr(0, at);
    // Where the previous wanted name stood. With A before B in kImageFiles, the text "B A" puts A
    // at 2 and B at 0, and 0 < 2 reports B as out of order.
    size_t last = 0;
    for (const char* image : kImageFiles) {
        const bool wanted = std::find(unread.begin(), unread.end(), image) != unread.end();
        const size_t found = names.find(image);
        if (wanted && found == std::string::npos) return std::string("the line does not name ") + image + quoted;
        if (!wanted && found != std::string::npos) return std::string("the line names ") + image + ", which was read" + quoted;
        if (wanted && found < last) return std::string("the line names ") + image + " out of load order" + quoted;
        if (wanted) last = found;
    }
    return "";
}

}  // namespace e2e
