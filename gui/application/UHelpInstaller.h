#pragma once

// Keeps the help folder of the application folder current with the help the
// program brings: pages and map it lacks are copied in, and those it holds as
// they were installed are replaced by newer ones. A page the user changed
// since it was installed (or one of unknown origin that differs) is left as
// it is. What was installed is listed, with a digest of each file's bytes, in
// a file of the help folder.

#include <cstdint>
#include <map>
#include <string>

class UHelpInstaller {
public:
    static constexpr const char* listName { ".installed help" };

    // The help folder and the bundled help's folder.
    UHelpInstaller(std::string target, std::string source) : target(std::move(target)), source(std::move(source)) { }

    // True when the help folder holds a map afterwards.
    bool install(const char* mapFileName);

    // A digest of a file's bytes (FNV-1a, 64 bits); 0 when it cannot be read.
    static std::uint64_t digestOf(const std::string& path);

private:
    void readList();
    bool writeList() const;
    void installFile(const std::string& relative);

    std::string target;
    std::string source;
    // Relative path to the digest of the bytes installed there.
    std::map<std::string, std::uint64_t> installed;
};
