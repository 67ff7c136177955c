#pragma once

// A single-producer, single-consumer ring of float samples. The producer and the
// consumer may run on different threads without a lock; the storage is allocated once.

#include <atomic>
#include <cstdint>
#include <memory>

class FloatRing {
public:
    explicit FloatRing(int64_t capacity = 0);

    int64_t capacity() const { return size; }
    int64_t readable() const;
    int64_t writable() const;

    // Producer side: copies up to count samples in; answers how many fitted.
    int64_t write(const float* samples, int64_t count);
    // Consumer side: copies up to count samples out; answers how many there were.
    int64_t read(float* samples, int64_t count);
    // Consumer side: drops up to count samples.
    int64_t skip(int64_t count);

    // Consumer side while the producer waits for it: keeps only the first `keep`
    // readable samples.
    void truncate(int64_t keep);

private:
    std::unique_ptr<float[]> storage;
    int64_t size { 0 };
    std::atomic<int64_t> readIndex { 0 };
    std::atomic<int64_t> writeIndex { 0 };
};
