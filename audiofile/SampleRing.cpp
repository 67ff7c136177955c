#include "audiofile/SampleRing.h"

#include <algorithm>
#include <cassert>
#include <new>

bool SampleRing::allocate(std::int32_t frames) {
    free();
    if (frames <= 0) return false;
    data.reset(new (std::nothrow) float[static_cast<std::size_t>(frames)]);
    if (data == nullptr) return false;
    std::fill_n(data.get(), frames, 0.0f);
    capacity = frames;
    return true;
}

void SampleRing::free() {
    data.reset();
    capacity = 0;
    reset();
}

void SampleRing::reset() {
    writeIndex.store(0, std::memory_order_release);
    readIndex.store(0, std::memory_order_release);
}

std::int32_t SampleRing::getFreeSpace() const {
    const std::int32_t w = writeIndex.load(std::memory_order_acquire);
    const std::int32_t r = readIndex.load(std::memory_order_acquire);
    if (w == r) return capacity;
    return w > r ? capacity - w + r : r - w;
}

std::int32_t SampleRing::write(const float* samples, std::int32_t count, float gain) {
    if (capacity == 0) return 0;
    const std::int32_t r = readIndex.load(std::memory_order_acquire);
    const std::int32_t w = writeIndex.load(std::memory_order_relaxed);
    const std::int32_t room = (r - w - 1 + capacity) % capacity;
    const std::int32_t taken = std::min(count, room);
    const std::int32_t first = std::min(taken, capacity - w);
    float* to = data.get();
    for (std::int32_t i = 0; i < first; ++i) to[w + i] = samples[i] * gain;
    for (std::int32_t i = first; i < taken; ++i) to[i - first] = samples[i] * gain;
    const std::int32_t end = w + taken;
    writeIndex.store(end >= capacity ? end - capacity : end, std::memory_order_release);
    return taken;
}

void SampleRing::read(float* out, std::int32_t count) {
    assert(count <= getFillLevel());
    std::int32_t r = readIndex.load(std::memory_order_relaxed);
    const std::int32_t first = std::min(count, capacity - r);
    std::copy_n(data.get() + r, first, out);
    std::copy_n(data.get(), count - first, out + first);
    r += count;
    if (r >= capacity) r -= capacity;
    readIndex.store(r, std::memory_order_release);
}
