#include "storage/FExtendedAttribute.h"

#include "collect/CmText.h"
#include "storage/FNPath.h"

#include <cerrno>
#include <sys/xattr.h>

namespace {

CmText fullPathOf(const FNPath* path) {
    return path != nullptr ? path->fullPath() : CmText();
}

}  // namespace

bool FExtendedAttribute::read(const FNPath* path, const char* name, std::string& value) {
    value.clear();
    const CmText full = fullPathOf(path);
    if (full.isEmpty() || name == nullptr) return false;
    // The value may change between asking its size and reading it: the read
    // then fails with ERANGE and is tried again with the new size.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = getxattr(full.getChars(), name, nullptr, 0);
        if (size < 0 || size > largestValue) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = getxattr(full.getChars(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) break;
    }
    value.clear();
    return false;
}

bool FExtendedAttribute::write(const FNPath* path, const char* name, const void* bytes, int size) {
    const CmText full = fullPathOf(path);
    if (full.isEmpty() || name == nullptr || size < 0 || size > largestValue) return false;
    return setxattr(full.getChars(), name, bytes, static_cast<std::size_t>(size), 0) == 0;
}

bool FExtendedAttribute::remove(const FNPath* path, const char* name) {
    const CmText full = fullPathOf(path);
    if (full.isEmpty() || name == nullptr) return false;
    return removexattr(full.getChars(), name) == 0 || errno == ENODATA;
}
