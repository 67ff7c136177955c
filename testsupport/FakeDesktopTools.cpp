#include "testsupport/FakeDesktopTools.h"

#include "testsupport/FileContents.h"
#include "testsupport/WaitUntil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace testsupport {

namespace {

constexpr const char* fakeToolNames[] { "xdg-open", "xdg-email" };

}  // namespace

// The record is written under a temporary name and renamed, so a reader never sees half of it.
FakeDesktopTools::FakeDesktopTools() {
    for (const char* tool : fakeToolNames) {
        const std::string script = folder.file(tool);
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + recordOf(tool) + ".part'\nmv '" + recordOf(tool) +
                              ".part' '" + recordOf(tool) + "'\n");
        chmod(script.c_str(), 0755);
    }
    const char* old = std::getenv("PATH");
    const std::string value = folder.getPath() + (old ? ":" + std::string(old) : std::string());
    path = std::make_unique<EnvironmentScope>("PATH", value.c_str());
}

bool FakeDesktopTools::ran(const std::string& tool) const {
    return access(recordOf(tool).c_str(), F_OK) == 0;
}

void FakeDesktopTools::forget(const std::string& tool) const {
    unlink(recordOf(tool).c_str());
}

std::vector<std::string> FakeDesktopTools::argumentsOf(const std::string& tool) const {
    using namespace std::chrono_literals;
    std::vector<std::string> arguments;
    if (!waitUntil([&] { return ran(tool); }, 5s, 10ms)) return arguments;
    std::stringstream lines(contentsOf(recordOf(tool)));
    std::string line;
    while (std::getline(lines, line)) arguments.push_back(line);
    return arguments;
}

}  // namespace testsupport
