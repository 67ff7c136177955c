#pragma once

// A stream that stores nothing and only counts: writing an object to it
// measures how many bytes the object takes.

#include "collect/FStream.h"

class FStreamCounter : public FStream {
    TARVEX_CLASS(FStreamCounter)

    FStreamCounter() = default;
    FStreamCounter(const FStreamCounter& other) = default;
    FStreamCounter& operator=(const FStreamCounter&) = delete;

    CmObject* clone() const override;

    // Reads nothing.
    int read(void*, int) override { return 0; }
    int write(const void* source, int count) override;
    // Mode 2 counts back from the counted size; an unknown mode answers -1.
    std::int64_t seek(std::int64_t offset, int mode) override;
    std::int64_t tell() override { return position; }
    // Starts afresh: position and counted size 0.
    void rewind() override;
    // Nothing can be read back.
    std::int64_t getSize() override { return 0; }

    std::int64_t getCountedSize() const { return countedSize; }

private:
    std::int64_t countedSize { 0 };
    std::int64_t position { 0 };
};
