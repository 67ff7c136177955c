#pragma once

// A window of limited length on a source stream, through which an object of a
// class-table archive reads its own record: reading beyond the window's end
// yields zero bytes, and the window consumes what was left unread when it goes.

#include "collect/FStream.h"

#include <cstdint>

class FReadStream : public FStream {
    TARVEX_CLASS(FReadStream)

    // Bytes read at a time to consume the rest of the window.
    static constexpr int skipChunkSize = 64;

    // An unbound window: nothing to read.
    FReadStream() = default;
    // Retains the source and takes its byte order.
    FReadStream(FStream* source, std::int32_t limit);
    FReadStream(const FReadStream&) = delete;
    FReadStream& operator=(const FReadStream&) = delete;
    // Reads and drops the bytes between the position and the limit.
    ~FReadStream() override;

    // A window cannot be copied: two would consume the same bytes.
    CmObject* clone() const override { return nullptr; }

    // Answers count whenever the read reaches beyond the limit: the bytes from
    // the limit on are zeros. Otherwise what the source answers.
    int read(void* destination, int count) override;
    // A window is read only.
    int write(const void*, int) override { return 0; }
    // Straight to the source; the window's position does not follow.
    std::int64_t seek(std::int64_t offset, int mode) override;
    std::int64_t tell() override;
    void rewind() override;
    // The source's position plus what is left in the window; -1 when unknown.
    std::int64_t getSize() override;

    // Counts bytes that were taken from the source past the window (a
    // nested record read on the source itself).
    void advance(std::int32_t count);

    std::int32_t getLimit() const { return limit; }
    std::int32_t getPosition() const { return position; }
    std::int32_t left() const { return limit > position ? limit - position : 0; }

private:
    FStream* source { nullptr };
    std::int32_t limit { 0 };
    std::int32_t position { 0 };
};
