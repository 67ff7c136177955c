#pragma once

// Decoded 16-bit samples waiting to be taken by the reader of a coded file: decoding
// runs ahead in whole frames, reads of any length are served from here.

#include <cstdint>
#include <vector>

class DecodedSampleRing {
public:
    // Drops the content and makes room for that many samples.
    void reset(int newCapacity);
    // Makes room for `extra` more samples than it holds, keeping the content in order.
    void grow(int extra);
    int getCapacity() const { return static_cast<int>(storage.size()); }
    int getHeld() const { return held; }
    int getFree() const { return getCapacity() - held; }
    // Appends while there is room; the samples taken.
    int append(const std::int16_t* samples, int count);
    // Removes up to count samples from the front into the destination; the samples moved.
    int take(std::int16_t* destination, int count);

private:
    std::vector<std::int16_t> storage;
    int readIndex { 0 };
    int held { 0 };
};
