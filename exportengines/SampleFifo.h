#pragma once

// A byte FIFO of fixed capacity, for engines that hand a codec fixed-size blocks: blocks
// of any size go in, and come out in the sizes the codec takes.

#include <cstdint>
#include <memory>

class SampleFifo {
public:
    // Allocates the storage and starts empty.
    explicit SampleFifo(int capacity);
    SampleFifo(const SampleFifo&) = delete;
    SampleFifo& operator=(const SampleFifo&) = delete;

    // Zeroes the storage; the FIFO then starts with `count` zero bytes.
    void reset(int count);
    // -1, changing nothing, when the bytes do not fit; else the room left before the
    // storage's end from the new write index.
    int write(const void* source, int count);
    // Exact (or on an empty FIFO): -1 unless count bytes are held; otherwise count is cut
    // to what is held. Answers the room before the storage's end from the new read index.
    int read(void* destination, int count, bool exact);

    int getCapacity() const { return capacity; }
    int getFill() const { return fill; }

private:
    std::unique_ptr<std::uint8_t[]> storage;
    int capacity { 0 };
    int writeIndex { 0 };
    int readIndex { 0 };
    int fill { 0 };
};
