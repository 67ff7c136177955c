#pragma once

// An Xvfb server of a test's own on a display number nobody uses, named by
// DISPLAY while it runs, so that tests of real windows run side by side.

#include "testsupport/EnvironmentScope.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace testsupport {

class XvfbServer {
public:
    ~XvfbServer() { stop(); }

    // Answers false with the reason when the server did not come up.
    bool start(int width, int height, std::string& error);
    void stop();
    const std::string& getDisplay() const { return display; }

private:
    pid_t pid { -1 };
    std::string display;
    std::optional<EnvironmentScope> displayVariable;
};

}  // namespace testsupport
