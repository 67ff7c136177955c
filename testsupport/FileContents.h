#pragma once

// Reads and writes a whole file's bytes in tests; a missing file reads as empty.

#include <string>

namespace testsupport {

std::string contentsOf(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace testsupport
