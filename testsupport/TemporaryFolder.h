#pragma once

// A fresh folder under the system's temporary folder, removed with its contents
// when the test ends.

#include <string>

namespace testsupport {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    // Empty when the folder could not be made.
    const std::string& getPath() const { return path; }

private:
    std::string path;
};

}  // namespace testsupport
