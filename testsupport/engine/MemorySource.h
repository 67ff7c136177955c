#pragma once

// Mono 32-bit float frames in memory as the engine streams them, and the segments
// that play them.

#include "zspdll/VE.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

class MemorySource {
public:
    // Frame i is sample(i), asked for in order from the first.
    MemorySource(std::int64_t frames, const std::function<float(std::int64_t)>& sample);

    // Whether the engine gave the block back: it marks the header byte then.
    bool givenBack() const { return bytes[0] == 1; }

    // Plays the frames [position, position + length) at the same place on the time line.
    VE_Segment segment(int channel, std::int64_t position, std::int64_t length);
    // From inside a feeder: appends the segments that play [first, end) of the time
    // line from the frames looped, the channel's loop shifted by offset frames.
    void appendLooped(int channel, std::int64_t first, std::int64_t end, std::int64_t offset = 0);

private:
    static constexpr std::int64_t headerBytes = 4;

    std::vector<unsigned char> bytes;
    std::int64_t frameCount { 0 };
};

// For its life the engine's feeder plays left, looped, on channel 0 panned hard left and right
// on channel 1 panned hard right; one at a time.
class StereoFeed {
public:
    StereoFeed(MemorySource& left, MemorySource& right);
    ~StereoFeed();
    StereoFeed(const StereoFeed&) = delete;
    StereoFeed& operator=(const StereoFeed&) = delete;
};

}  // namespace testsupport
