// Judges what the program wrote on stderr about the images it could not
// read: one line naming exactly those, and the folder it looked in.
#pragma once
#include <string>
#include <vector>

namespace e2e {

// Empty when said is right: nothing at all for no unread images, otherwise
// one line, "pyrelux: ...", that names each unread image of kImageFiles (in
// load order) and no other, names folder by its absolute path, and says the
// scene is drawn without them. Otherwise what is wrong, with what was said.
std::string unreadImagesProblem(const std::string& said, const std::vector<std::string>& unread,
                                const std::string& folder);

// The stderr file that DemoProcess keeps in the run folder.
std::string stderrOf(const std::string& runDir);

}  // namespace e2e
