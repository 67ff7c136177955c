#pragma once

// Reads the "Key: value" lines a peer tool reports (pdfinfo, identify...).

#include <string>

namespace testsupport {

// The value of the first line that starts with key (the key given with its
// colon), without the blanks before it; empty when no line does.
std::string lineOf(const std::string& report, const std::string& key);

}  // namespace testsupport
