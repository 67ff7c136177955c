#pragma once

// A fresh folder named by XDG_RUNTIME_DIR while it lives, so that programs under
// test keep their single-instance sockets apart.

#include "testsupport/EnvironmentScope.h"
#include "testsupport/TemporaryFolder.h"

#include <string>

namespace testsupport {

class RuntimeFolder {
public:
    // Empty when the folder could not be made.
    const std::string& getPath() const { return folder.getPath(); }

private:
    TemporaryFolder folder;
    EnvironmentScope variable { "XDG_RUNTIME_DIR", folder.getPath().c_str() };
};

}  // namespace testsupport
