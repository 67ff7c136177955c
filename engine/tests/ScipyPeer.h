#pragma once

// Runs a short numpy/scipy program under the Debian python3 and reads back the
// numbers it prints, one a line; the window and EQ tests compare with them.

#include "testsupport/RunCommand.h"

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace scipypeer {

// The Debian python3 that python3-scipy installs into.
inline constexpr const char* interpreter = "/usr/bin/python3";

inline bool interpreterPresent() {
    return ::access(interpreter, X_OK) == 0;
}

// The program is given in single quotes: it must not hold one itself.
inline std::vector<double> numbersPrintedBy(const std::string& program) {
    const std::string answer =
        testsupport::runCommand(std::string("timeout 60 ") + interpreter + " -c '" + program + "' 2>&1");
    std::istringstream lines(answer);
    std::vector<double> numbers;
    for (double value = 0.0; lines >> value;) numbers.push_back(value);
    return numbers;
}

}  // namespace scipypeer
