#pragma once

// Archive bytes for the archive tests: the expected ones, built big-endian as
// project files store them, and the ones an archive wrote.

#include "collect/CmObject.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct ArchiveBytes {
    std::string data;
    ArchiveBytes& i32(std::int64_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((value >> shift) & 0xFF);
        return *this;
    }
    ArchiveBytes& i16(int value) {
        data += static_cast<char>((value >> 8) & 0xFF);
        data += static_cast<char>(value & 0xFF);
        return *this;
    }
    // A text: its count (length + 1), the characters and the NUL.
    ArchiveBytes& text(const char* chars) {
        i32(static_cast<std::int64_t>(std::strlen(chars)) + 1);
        data.append(chars, std::strlen(chars) + 1);
        return *this;
    }
    // A class entry of the object archive: tag, class name, class version.
    ArchiveBytes& entry(int tag, const char* className, int classVersion) {
        return i32(tag).text(className).i16(classVersion);
    }
    ArchiveBytes& add(const ArchiveBytes& other) {
        data += other.data;
        return *this;
    }
    int size() const { return static_cast<int>(data.size()); }
};

// The bytes an archive wrote to the stream.
inline std::string contentsOf(const FMemoryStream& stream) {
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getLength()));
}

// The object an archive read back, as the class the test expects (null if it is not).
template <class T>
T* as(const FSharedHolder<CmObject>& holder) {
    return dynamic_cast<T*>(holder.get());
}
