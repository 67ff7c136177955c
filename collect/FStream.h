#pragma once

// The abstract byte stream: five primitive transfers that every concrete stream
// implements, and typed reads and writes on top of them in either byte order.
//
// Positions and sizes are 64-bit; byte counts of one transfer are 32-bit.

#include "collect/FFileType.h"
#include "collect/FShared.h"

#include <cstdint>
#include <memory>

class FStream : public FShared {
    TARVEX_CLASS(FStream)

    // Seek modes.
    static constexpr int fromStart = 0;
    static constexpr int fromCurrent = 1;
    static constexpr int fromEnd = 2;

    FStream() = default;
    // A copy takes the content type and the swap flag, not the position.
    FStream(const FStream& other) : FShared(other), swap(other.swap), contentType(other.contentType) { }
    FStream& operator=(const FStream& other) {
        swap = other.swap;
        contentType = other.contentType;
        return *this;
    }

    CmObject* clone() const override = 0;

    // Bytes actually transferred.
    virtual int read(void* destination, int count) = 0;
    virtual int write(const void* source, int count) = 0;
    // The new position; what a stream answers for a mode it does not support is its own.
    virtual std::int64_t seek(std::int64_t offset, int mode) = 0;
    virtual std::int64_t tell() = 0;
    virtual void rewind() = 0;
    // Writes out anything held back.
    virtual void flush() { }
    // One past the last byte that reading can reach; -1 when the stream cannot tell.
    virtual std::int64_t getSize() = 0;

    // Bytes between the position and the end; -1 when unknown. Readers check
    // every length and count they read against it before they allocate, and
    // refuse them when it is unknown.
    std::int64_t remaining();

    // Each answers true only when all of its bytes were transferred.
    bool readBool(bool& value);
    bool writeBool(bool value);
    bool readInt8(std::int8_t& value);
    bool writeInt8(std::int8_t value);
    bool readChar(char& value);
    bool writeChar(char value);
    bool readInt16(std::int16_t& value);
    bool writeInt16(std::int16_t value);
    bool readUInt16(std::uint16_t& value);
    bool writeUInt16(std::uint16_t value);
    bool readInt32(std::int32_t& value);
    bool writeInt32(std::int32_t value);
    bool readUInt32(std::uint32_t& value);
    bool writeUInt32(std::uint32_t value);
    bool readLong(std::int32_t& value) { return readInt32(value); }  // a long of the stored formats is 32 bits
    bool writeLong(std::int32_t value) { return writeInt32(value); }
    bool readInt64(std::int64_t& value);
    bool writeInt64(std::int64_t value);
    bool readFloat(float& value);
    bool writeFloat(float value);
    bool readDouble(double& value);
    bool writeDouble(double value);
    // Raw bytes, never swapped.
    bool readBytes(void* buffer, int count);
    bool writeBytes(const void* buffer, int count);
    // size * count raw bytes; answers the byte count read or written.
    int readBlock(void* buffer, int elementSize, int elementCount);
    int writeBlock(const void* buffer, int elementSize, int elementCount);

    // Counted runs, element by element; they stop at the first element that fails.
    bool readInt16s(std::int16_t* values, int count);
    bool writeInt16s(const std::int16_t* values, int count);
    bool readInt32s(std::int32_t* values, int count);
    bool writeInt32s(const std::int32_t* values, int count);
    bool readUInt32s(std::uint32_t* values, int count);
    bool writeUInt32s(const std::uint32_t* values, int count);
    bool readFloats(float* values, int count);
    bool writeFloats(const float* values, int count);
    bool readDoubles(double* values, int count);
    bool writeDoubles(const double* values, int count);

    // An int32 count of the text's length + 1, then the characters and a NUL;
    // a null text is the count 0 alone.
    bool writeCString(const char* text);
    // Reads a count and that many bytes into a new NUL-terminated block. Null
    // for a count of 0 or less, a count beyond what the stream holds, or a short read.
    std::unique_ptr<char[]> readNewBuffer();

    // Moves count bytes from the source to this stream (copyTo: the other way),
    // 8 bytes at a time while 8 remain, then byte by byte. False when a transfer
    // falls short; the transfer stops there.
    bool copyFrom(FStream* source, std::int64_t count);
    bool copyTo(FStream* target, std::int64_t count);

    // The format of the stream's bytes; converters choose their filter by it.
    const FFileType& getContentType() const { return contentType; }
    void setContentType(const FFileType* type) { contentType = type ? *type : FFileType::empty(); }

    // Non-zero: every multi-byte typed value is byte-reversed on its way to and
    // from the stream (big-endian on this processor). The owner sets it before
    // the first transfer; nothing in the stream changes it.
    std::int16_t swap { 0 };

private:
    FFileType contentType;
};
