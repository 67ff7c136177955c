#pragma once

// Small file helpers of the storage tests: the native file system, a file's
// bytes, writing a file, and whether a name is taken.

#include "storage/FNFileSystem.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

inline FNFileSystem* fileSystem() { return static_cast<FNFileSystem*>(FFileSystem::getCurrent()); }

inline std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Anything of that name, a link that points nowhere included.
inline bool isThere(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}
