#pragma once

// Fast sequential reading of another stream (audio data): whole blocks go
// straight into the caller's memory, and only the remainder is buffered.

#include "collect/FStream.h"

#include <memory>

class FBlockStreamReader : public FStream {
    TARVEX_CLASS(FBlockStreamReader)

    // Without a wrapped stream: reads nothing.
    FBlockStreamReader() = default;
    // Retains the wrapped stream and takes its swap flag and position.
    FBlockStreamReader(FStream* wrapped, int blockSize);
    FBlockStreamReader(const FBlockStreamReader&) = delete;
    FBlockStreamReader& operator=(const FBlockStreamReader&) = delete;
    ~FBlockStreamReader() override;

    // Its buffer and its place in the wrapped stream are its own: not copied.
    CmObject* clone() const override { return nullptr; }

    int read(void* destination, int count) override;
    // Writes nothing.
    int write(const void*, int) override { return 0; }
    // Inside the buffered bytes only the buffer position moves. Mode 2 answers -1.
    std::int64_t seek(std::int64_t offset, int mode) override;
    std::int64_t tell() override { return position; }
    void rewind() override { seek(0, fromStart); }
    // Flushes the wrapped stream, drops the buffered bytes and takes its position.
    void flush() override;
    std::int64_t getSize() override { return wrapped ? wrapped->getSize() : 0; }

private:
    int takeBuffered(char* destination, int count);
    void dropBuffer();

    FStream* wrapped { nullptr };
    std::unique_ptr<char[]> buffer;
    int blockSize { 0 };
    std::int64_t position { 0 };
    int unreadOffset { 0 };  // where the next unread byte stands in the buffer
    int unreadCount { 0 };  // unread bytes left in the buffer
};
