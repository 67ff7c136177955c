#include "testsupport/ReadmeSection.h"

#include "testsupport/FileContents.h"

#include <regex>

namespace testsupport {

std::string readmeSection(const std::string& readmePath, const std::string& heading) {
    const std::string readme = contentsOf(readmePath);
    const std::size_t start = readme.find("## " + heading);
    if (start == std::string::npos) return "";
    const std::size_t end = readme.find("\n## ", start + 1);
    return std::regex_replace(readme.substr(start, end == std::string::npos ? end : end - start), std::regex("\\s+"),
                              " ");
}

}  // namespace testsupport
