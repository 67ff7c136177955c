#pragma once

// The bytes of one system-exclusive message (normally 0xF0 ... 0xF7), shared
// by the items and part events that carry the message. Chunks may form a
// chain: lengths and indexed reads walk it, appends go to its last chunk.
// The count changes atomically: items carrying a chunk cross threads.

#include "collect/CmBuffer.h"
#include "collect/FThreadShared.h"

#include <cstdint>

class PSysexChunk : public FThreadShared {
    TARVEX_CLASS(PSysexChunk)

    static constexpr std::uint32_t growStep { 32 };

    PSysexChunk() = default;
    // Its own copy of the bytes and the same next link (not retained).
    PSysexChunk(const PSysexChunk& other);
    PSysexChunk& operator=(const PSysexChunk&) = delete;

    CmObject* clone() const override { return new PSysexChunk(*this); }
    // Total count n (int32), n again, then the bytes of every chunk of the chain.
    bool writeTo(FArchive* archive) const override;
    // Reads a record into this one chunk; a count that is negative or larger
    // than what remains of the stream is refused before anything is allocated.
    bool readFrom(FArchive* archive) override;

    // Over the whole chain.
    int getLength() const;
    // 0 beyond the end.
    std::uint8_t byteAt(int index) const;
    bool appendByte(std::uint8_t byte);
    bool appendBytes(const std::uint8_t* bytes, int count);
    // Exactly these bytes in this chunk; a count of 0 or less leaves it empty.
    bool setBytes(const std::uint8_t* bytes, int count);
    // This chunk's own bytes.
    const std::uint8_t* getBytes() const { return bytes.getData(); }
    int getOwnLength() const { return static_cast<int>(bytes.getLength()); }
    // Copies the bytes of the whole chain; answers how many were copied.
    int copyTo(std::uint8_t* destination, int capacity) const;

    PSysexChunk* getNext() const { return next; }
    void setNext(PSysexChunk* chunk) { next = chunk; }

private:
    PSysexChunk* last();
    // Exactly count bytes long, growing the buffer when needed.
    bool sizeTo(int count);

    CmBuffer bytes;
    // A plain link: neither retained nor released.
    PSysexChunk* next { nullptr };
};
