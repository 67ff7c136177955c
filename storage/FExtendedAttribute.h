#pragma once

// Named values a file system keeps beside a file's bytes ("user.*" extended
// attributes). Not every file system takes them: writing then fails and
// callers keep what they store somewhere else as well.

#include <string>

class FNPath;

class FExtendedAttribute {
public:
    // The largest value read: what the system lets one attribute hold.
    static constexpr int largestValue = 65536;

    // The value's bytes; false when the file has no such attribute, it cannot be
    // read or it is larger than largestValue.
    static bool read(const FNPath* path, const char* name, std::string& value);
    // Sets or replaces the value; false where the file system does not take it.
    static bool write(const FNPath* path, const char* name, const void* bytes, int size);
    // True also when there was none.
    static bool remove(const FNPath* path, const char* name);
};
