#pragma once

// Small file helpers of the storage tests: the native file system, a file's
// or a memory stream's bytes, writing a file, and whether a name is taken.

#include "collect/FMemoryStream.h"
#include "storage/FNFileSystem.h"
#include "testsupport/FileContents.h"

#include <cstddef>
#include <string>
#include <sys/stat.h>

using testsupport::contentsOf;
using testsupport::writeFile;

inline std::string contentsOf(const FMemoryStream& stream) {
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getLength()));
}

inline FNFileSystem* fileSystem() {
    return static_cast<FNFileSystem*>(FFileSystem::getCurrent());
}

// Anything of that name, a link that points nowhere included.
inline bool isThere(const std::string& path) {
    struct stat status { };
    return lstat(path.c_str(), &status) == 0;
}
