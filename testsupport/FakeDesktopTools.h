#pragma once

// Stand-ins for the desktop's xdg-open and xdg-email, first on PATH for the
// scope: each records its arguments, one per line, in a file of its own, so
// a test reads exactly what the program handed over.

#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class FakeDesktopTools {
public:
    FakeDesktopTools();

    // The arguments the tool got, once it has run (waits a few seconds at most);
    // empty when it was not run.
    std::vector<std::string> argumentsOf(const std::string& tool) const;
    // Whether the tool has run since the scope began or the last forget.
    bool ran(const std::string& tool) const;
    void forget(const std::string& tool) const;

private:
    std::string recordOf(const std::string& tool) const { return folder.file(tool + ".args"); }

    TemporaryFolder folder;
    std::unique_ptr<EnvironmentScope> path;
};

}  // namespace testsupport
