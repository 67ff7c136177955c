#pragma once

// A section of the project's README ("## <heading>" up to the next "## "), its runs of
// white space made one blank, so that tests can look for a phrase however it is wrapped.

#include <string>

namespace testsupport {

// Empty when the file has no such section.
std::string readmeSection(const std::string& readmePath, const std::string& heading);

}  // namespace testsupport
