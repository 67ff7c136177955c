#pragma once

// Buffers another stream block by block: many small reads become whole-block
// reads, and sequential writes (with patches of bytes already written, such as
// size fields) become whole-block writes.

#include "collect/FStream.h"

#include <memory>

class UProgressTarget;

class FBufferedStream : public FStream {
    TARVEX_CLASS(FBufferedStream)

    // Block sizes the project files are read and written with.
    static constexpr int readBlockSize = 64 * 1024;
    static constexpr int writeBlockSize = 1024 * 1024;

    // Without a wrapped stream: reads and writes nothing.
    FBufferedStream() = default;
    // Retains the wrapped stream, takes its swap flag and its position.
    FBufferedStream(FStream* wrapped, int blockSize, bool writable);
    FBufferedStream(const FBufferedStream&) = delete;
    FBufferedStream& operator=(const FBufferedStream&) = delete;
    // Releases the wrapped stream without writing back: the owner flushes first.
    ~FBufferedStream() override;

    // Its block and its place in the wrapped stream are its own: not copied.
    CmObject* clone() const override { return nullptr; }

    // False when the block could not be allocated; callers then use the wrapped stream.
    bool isValid() const override { return block != nullptr; }

    int read(void* destination, int count) override;
    int write(const void* source, int count) override;
    // Mode 2 changes nothing and answers the position; a negative target answers -1.
    std::int64_t seek(std::int64_t offset, int mode) override;
    std::int64_t tell() override { return position; }
    void rewind() override { seek(0, fromStart); }
    // Writes the pending bytes of the block back to the wrapped stream.
    void flush() override;
    std::int64_t getSize() override;
    // Told the position on every move; not owned.
    void setProgress(UProgressTarget* reporter) { progress = reporter; }

private:
    std::int64_t blockStart() const { return blockIndex * blockSize; }
    int offsetInBlock() const { return static_cast<int>(position - blockStart()); }
    int readDirect(void* destination, int count);
    int writeDirect(const void* source, int count);
    bool fillBlock();
    void dropBlock();

    FStream* wrapped { nullptr };
    std::unique_ptr<char[]> block;
    int blockSize { 0 };
    int usedLength { 0 };  // valid bytes of the block
    int dirtyStart { 0 };  // lowest offset written since the last write-back
    std::int64_t blockIndex { 0 };
    std::int64_t position { 0 };
    bool writable { false };
    bool dirty { false };
    UProgressTarget* progress { nullptr };
};
