#pragma once

// A growable block of raw bytes with a used length, from the C allocator so that
// a detached block is freed with free(). Every allocated byte is initialised:
// growth zero-fills, so the whole block can be stored without leaking heap contents.

#include "collect/CmObject.h"

#include <cstdint>

class CmBuffer : public CmObject {
    TARVEX_CLASS(CmBuffer)

    static constexpr std::uint32_t defaultGrowStep = 4096;

    CmBuffer() = default;
    // n bytes set to fill; length 0. Size 0 when the block cannot be allocated.
    CmBuffer(std::uint32_t n, std::uint8_t fill);
    // n bytes copied from source; length 0.
    CmBuffer(const void* source, std::uint32_t n);
    // Size, length, grow step and the whole block of the source.
    CmBuffer(const CmBuffer& other);
    CmBuffer& operator=(const CmBuffer& other);
    ~CmBuffer() override;

    CmObject* clone() const override;
    // Another CmBuffer with the same size and allocated bytes.
    bool isEqual(const CmObject* other) const override;

    std::uint8_t* getData() const { return data; }
    std::uint32_t getSize() const { return size; }
    std::uint32_t getLength() const { return length; }
    std::uint32_t getGrowStep() const { return growStep; }

    void assign(const CmBuffer* other);
    // Exactly n bytes; added bytes are zero and the length is cut to the size.
    // Answers the new size, the old one when the heap refuses.
    std::uint32_t resize(std::uint32_t n);
    void reserve(std::uint32_t n) {
        if (n > size) resize(n);
    }
    // resize, then the fill byte in every byte (whole) or in the added ones.
    std::uint32_t resizeFilled(std::uint32_t n, std::uint8_t fill, bool whole);
    void fill(std::uint8_t byte);
    bool setLength(std::uint32_t n);
    void clear() { length = 0; }
    // Appends answer false, appending nothing, when the block cannot grow.
    bool appendByte(std::uint8_t byte);
    bool appendBytes(const void* source, std::uint32_t n);
    bool appendString(const char* text);
    // Copies n bytes inside the block (overlap allowed), growing it to to + n when needed.
    bool moveBytes(std::uint32_t from, std::uint32_t to, std::uint32_t n);
    // Shifts the block up by n zero bytes; length + n.
    bool insertZeros(std::uint32_t n);
    // The byte at the index, or a zero byte (reset on each call) past the block.
    std::uint8_t* byteAt(std::uint32_t index);
    // Hands the block to the caller, who frees it with free(); the buffer is left empty.
    std::uint8_t* detach();
    bool equalBytes(const CmBuffer* other) const;

    // uint32 size, uint32 length, then the whole block. Reading refuses a size
    // beyond what the stream holds, before it resizes, and a length beyond the size.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

private:
    std::uint8_t* data { nullptr };
    std::uint32_t size { 0 };
    std::uint32_t length { 0 };
    std::uint32_t growStep { defaultGrowStep };
};
