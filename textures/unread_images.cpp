// The one line on standard error that names the images start-up could not
// read whole, and where it looked for them.
#include "textures/unread_images.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace {

// The text with every control character, a newline among them, as '?'.
std::string printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    return shown;
}

}  // namespace

std::string unreadImagesLine(const std::vector<std::string>& fileNames, const std::string& folder) {
    if (fileNames.empty()) return "";
    std::string names;
    for (const std::string& name : fileNames) {
        if (!names.empty()) names += ", ";
        names += printable(name);
    }
    const bool one = fileNames.size() == 1;
    return "pyrelux: cannot read " + names + (one ? " as an image" : " as images") + " in " +
           printable(folder) + "; the scene is drawn without " + (one ? "it" : "them") + "\n";
}

std::string workingFolderName() {
    // getcwd fails on a folder removed under the program (and on a path too
    // long for the buffer); the line then names the folder by its role.
    std::vector<char> path(PATH_MAX + 1);
    if (getcwd(path.data(), path.size()) == nullptr || path[0] != '/') return "the working folder";
    return path.data();
}

void reportUnreadImages(const std::vector<std::string>& fileNames, FILE* out) {
    const std::string line = unreadImagesLine(fileNames, workingFolderName());
    if (line.empty()) return;
    std::fputs(line.c_str(), out);
    std::fflush(out);
}
