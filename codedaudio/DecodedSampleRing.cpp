#include "codedaudio/DecodedSampleRing.h"

#include <algorithm>
#include <cstring>

void DecodedSampleRing::reset(int newCapacity) {
    storage.assign(static_cast<std::size_t>(std::max(newCapacity, 0)), 0);
    readIndex = 0;
    held = 0;
}

void DecodedSampleRing::grow(int extra) {
    std::vector<std::int16_t> larger(static_cast<std::size_t>(held + std::max(extra, 0)));
    const int moved = take(larger.data(), held);
    storage.swap(larger);
    readIndex = 0;
    held = moved;
}

int DecodedSampleRing::append(const std::int16_t* samples, int count) {
    const int capacity = getCapacity();
    const int taken = std::min(count, capacity - held);
    for (int i = 0; i < taken; ++i) storage[static_cast<std::size_t>((readIndex + held + i) % capacity)] = samples[i];
    held += taken;
    return taken;
}

int DecodedSampleRing::take(std::int16_t* destination, int count) {
    const int capacity = getCapacity();
    const int moved = std::min(count, held);
    const int firstPart = std::min(moved, capacity - readIndex);
    if (firstPart > 0) std::memcpy(destination, storage.data() + readIndex, sizeof(std::int16_t) * firstPart);
    if (moved > firstPart)
        std::memcpy(destination + firstPart, storage.data(), sizeof(std::int16_t) * (moved - firstPart));
    if (capacity > 0) readIndex = (readIndex + moved) % capacity;
    held -= moved;
    return moved;
}
