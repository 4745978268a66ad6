// The whole content of a file, for the tests and benchmarks that read what
// a program wrote.
#pragma once
#include <string>

namespace testsupport {

// The file's bytes; empty if it cannot be read.
std::string readFile(const std::string& path);

}  // namespace testsupport
