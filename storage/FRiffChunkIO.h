#pragma once

// Writes and reads the form header and the chunk headers of a chunk container
// on a stream, and patches their sizes once the contents are written.
//
// Every number goes through the stream's typed operations, so the stream's
// swap flag decides the byte order (big-endian in project files). The form
// size leaves out the 12 header bytes; chunks are not padded.

#include <cstdint>

class FStream;

// A four-character code: the first character is the most significant byte, so a
// big-endian file shows the characters in order.
constexpr std::int32_t fourCharCode(const char (&code)[5]) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
                                     static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])));
}

class FRiffChunkIO {
public:
    static constexpr std::int32_t formMagic = fourCharCode("RIFF");
    static constexpr int formHeaderSize = 12;
    static constexpr int chunkHeaderSize = 8;

    FRiffChunkIO() = default;
    explicit FRiffChunkIO(FStream* stream) : stream(stream) { }

    void setStream(FStream* newStream) { stream = newStream; }
    FStream* getStream() const { return stream; }

    // Moves to position 0 and writes the magic, the size and the form type.
    bool writeFormHeader(std::int32_t formType, std::int32_t size);
    // Patches the form size from the end position; leaves the stream at position 8.
    bool finishForm();
    // Remembers the chunk's start and writes its identifier and size.
    bool beginChunk(std::int32_t identifier, std::int32_t size);
    // Patches the size of the chunk begun last and moves back to its end.
    bool finishChunk();
    // Moves to position 0; false unless the magic is there.
    bool readFormHeader(std::int32_t& formType, std::int32_t& size);
    bool readChunkHeader(std::int32_t& identifier, std::int32_t& size);

private:
    FStream* stream { nullptr };  // not retained
    std::int64_t chunkStart { 0 };
};
