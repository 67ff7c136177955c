#pragma once

// Reads resources out of a classic Macintosh resource fork: a data area and a
// map that lists, per four-character type, the resources by id with their data
// offsets. All fields are big-endian.
//
// The fork may come from anywhere, so every offset and length it states is
// checked against its size before it is used, and nothing is allocated by what
// it states: a resource is copied into the caller's buffer, cut to its size.

#include <cstdint>

class FStream;

class ResourceForkReader {
public:
    static constexpr int typeSize = 4;
    // Data offset, map offset, data length and map length.
    static constexpr int forkHeaderSize = 16;
    // The map's copy of the fork header, the next map, the file reference and
    // the attributes come before the type list offset.
    static constexpr int typeListOffsetField = 24;
    static constexpr int nameListOffsetField = 26;
    static constexpr int mapHeaderSize = 28;
    static constexpr int typeEntrySize = 8;
    static constexpr int referenceSize = 12;

    // The fork takes size bytes of the stream from base on (a container may put
    // it behind a header of its own); a size below 0 takes the stream to its end.
    // Not retained: the stream must outlive the reader.
    explicit ResourceForkReader(FStream* stream, std::int64_t base = 0, std::int64_t size = -1);

    // Reads the data and map offsets and, from the map, the type and name list
    // offsets; false when any of them lies outside the fork.
    bool open();
    // Copies the data of the first resource of the first matching type with the
    // id into the buffer, at most maximum bytes; the bytes copied, 0 when there
    // is no such resource or its data does not lie wholly inside the fork.
    int getResource(const char* type, int id, void* buffer, int maximum);

    std::int64_t getDataOffset() const { return dataOffset; }
    std::int64_t getMapOffset() const { return mapOffset; }
    int getTypeListOffset() const { return typeListOffset; }
    int getNameListOffset() const { return nameListOffset; }

private:
    // Positions are relative to the fork's start; false past its end.
    bool seekTo(std::int64_t position);
    bool holds(std::int64_t position, std::int64_t count) const;

    FStream* stream { nullptr };
    std::int64_t base { 0 };
    std::int64_t size { 0 };
    std::int64_t dataOffset { 0 };
    std::int64_t mapOffset { 0 };
    int typeListOffset { 0 };
    int nameListOffset { 0 };
    bool opened { false };
};
