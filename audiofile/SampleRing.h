#pragma once

// One channel's hand-over buffer between a writer thread and the engine thread: the
// writer only advances the write index, the reader only the read index, each index
// published after the samples it covers (release and acquire), no lock taken. Equal
// indices mean empty, so a writer stops one frame short of the read index and at most
// capacity - 1 frames are buffered.

#include <atomic>
#include <cstdint>
#include <memory>

class SampleRing {
public:
    SampleRing() = default;
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    // Takes room for capacity frames, indices 0; false when refused (nothing kept then).
    bool allocate(std::int32_t capacity);
    void free();
    // Empties the ring; only while neither side moves it.
    void reset();

    std::int32_t getCapacity() const { return capacity; }
    std::int32_t getFreeSpace() const;
    std::int32_t getFillLevel() const { return capacity - getFreeSpace(); }

    // Writer side: count samples times gain from the write index on, wrapping, ending early
    // when the ring is full. Answers the samples taken.
    std::int32_t write(const float* samples, std::int32_t count, float gain);
    // Reader side: count samples from the read index into out; the caller knows that many
    // are buffered.
    void read(float* out, std::int32_t count);

private:
    std::unique_ptr<float[]> data;
    std::int32_t capacity { 0 };
    std::atomic<std::int32_t> writeIndex { 0 };
    std::atomic<std::int32_t> readIndex { 0 };
};
