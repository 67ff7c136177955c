#pragma once

// The names of what a folder holds, sorted, so that a test can tell what a
// program left behind.

#include <string>
#include <vector>

namespace testsupport {

// Empty when the folder cannot be listed.
std::vector<std::string> namesIn(const std::string& folder);

}  // namespace testsupport
