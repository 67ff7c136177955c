#pragma once

// A stream on bytes in memory: a block the stream grows and owns itself, or a
// buffer its creator gives and keeps.

#include "collect/FStream.h"

class FMemoryStream : public FStream {
    TARVEX_CLASS(FMemoryStream)

    static constexpr int growthStep = 4096;

    // The growable form: no block until the first write.
    FMemoryStream() = default;
    // A stream on the creator's buffer of size bytes, all of them readable.
    // It never grows; writes stop at the buffer's end.
    FMemoryStream(void* buffer, int size);
    // A growable stream with a copy of the other's bytes and position.
    FMemoryStream(const FMemoryStream& other);
    FMemoryStream& operator=(const FMemoryStream&) = delete;
    ~FMemoryStream() override;

    CmObject* clone() const override;

    int read(void* destination, int count) override;
    int write(const void* source, int count) override;
    // Mode 2 never goes beyond the length; an unknown mode leaves the position.
    std::int64_t seek(std::int64_t offset, int mode) override;
    std::int64_t tell() override { return position; }
    void rewind() override { position = 0; }
    std::int64_t getSize() override { return length; }

    // One past the highest byte written: what reading may reach.
    int getLength() const { return length; }
    int getCapacity() const { return capacity; }
    char* getData() const { return data; }
    // The owned block (free it with std::free once detached); null for a stream on a given buffer.
    void* getHandle() const { return growable ? data : nullptr; }

    // Grows the block in steps of growthStep to at least count bytes; count 0
    // empties the stream. False (bytes kept) when the heap refuses.
    bool reserve(int count);
    bool shrinkToLength();
    bool truncateAtPosition();
    // Hands the owned block to the caller and forgets it; the length stays readable.
    void* detachHandle();

    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

private:
    void freeBlock();

    char* data { nullptr };
    int capacity { 0 };
    bool growable { true };
    int length { 0 };
    std::int64_t position { 0 };
};
