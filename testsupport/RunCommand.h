#pragma once

// Runs a shell command of a peer tool and answers what it printed on its
// standard output (empty when it could not be started).

#include <string>

namespace testsupport {

std::string runCommand(const std::string& command);

}  // namespace testsupport
