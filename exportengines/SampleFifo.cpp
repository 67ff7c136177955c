#include "exportengines/SampleFifo.h"

#include <algorithm>
#include <cassert>
#include <cstring>

SampleFifo::SampleFifo(int capacity)
    : storage(new std::uint8_t[std::max(capacity, 1)]), capacity(std::max(capacity, 0)) {
    reset(0);
}

void SampleFifo::reset(int count) {
    assert(count >= 0 && count <= capacity);
    std::memset(storage.get(), 0, static_cast<std::size_t>(capacity));
    readIndex = 0;
    writeIndex = count % std::max(capacity, 1);
    fill = count;
}

int SampleFifo::write(const void* source, int count) {
    if (count < 0 || capacity - fill < count) return -1;
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    const int first = std::min(count, capacity - writeIndex);
    std::memcpy(storage.get() + writeIndex, bytes, static_cast<std::size_t>(first));
    std::memcpy(storage.get(), bytes + first, static_cast<std::size_t>(count - first));
    writeIndex = capacity > 0 ? (writeIndex + count) % capacity : 0;
    fill += count;
    return capacity - writeIndex;
}

int SampleFifo::read(void* destination, int count, bool exact) {
    if (count < 0) return -1;
    if (exact || fill == 0) {
        if (fill < count) return -1;
    } else {
        count = std::min(count, fill);
    }
    auto* bytes = static_cast<std::uint8_t*>(destination);
    const int first = std::min(count, capacity - readIndex);
    std::memcpy(bytes, storage.get() + readIndex, static_cast<std::size_t>(first));
    std::memcpy(bytes + first, storage.get(), static_cast<std::size_t>(count - first));
    readIndex = capacity > 0 ? (readIndex + count) % capacity : 0;
    fill -= count;
    return capacity - readIndex;
}
