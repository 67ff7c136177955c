#pragma once

// Reads the lines a peer tool reports (pdfinfo, identify, a python script...).

#include <string>
#include <vector>

namespace testsupport {

// The value of the first line that starts with key (the key given with its
// colon), without the blanks before it; empty when no line does.
std::string lineOf(const std::string& report, const std::string& key);

// Every line of the report, without its line end.
std::vector<std::string> linesOf(const std::string& report);

}  // namespace testsupport
