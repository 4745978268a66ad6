// Why a desktop's session did not come up, for the test's message: a
// program of the desktop missing from PATH (then the command that installs
// the desktops), or a cause its log names, such as XWayland finding no free
// X display number.
#pragma once
#include <string>
#include <vector>

#include "desktop.h"

namespace e2e {

// The programs the desktop's session starts: its command's first word, the
// one dbus-run-session runs, and Xwayland for a Wayland desktop.
std::vector<std::string> desktopPrograms(const DesktopTraits& traits);
// Those of them that no folder of searchPath (in PATH's form) holds as an
// executable file.
std::vector<std::string> missingPrograms(const DesktopTraits& traits, const std::string& searchPath);
// The cause a session's log names, in words with the line that names it;
// empty when it names none known.
std::string causeInLog(const std::string& logText);
// The end of the message of a session that did not come up: the cause its
// log names, the missing programs with the install command, and the log
// itself where it holds something (else that it is empty).
std::string sessionFailureReason(const DesktopTraits& traits, const std::string& logFile,
                                 const std::string& searchPath);
// PATH as the test sees it.
std::string searchPathOfTest();

}  // namespace e2e
