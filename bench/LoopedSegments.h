#pragma once

// The engine benches stream every channel's own file in a loop, each channel 977 frames
// further in than the one before, so channels never read the same frames at once.

#include "zspdll/VE.h"

#include <algorithm>
#include <cstdint>

namespace bench {

constexpr std::int64_t channelStagger = 977;

inline std::int64_t loopOffset(std::int64_t at, int channel, std::int64_t fileFrames) {
    return (at + channel * channelStagger) % fileFrames;
}

// Queues [first, end) of a channel as segments of its mono file of signed samples.
inline void appendLoopedSegments(const char* path, int channel, std::int64_t first, std::int64_t end,
                                 std::int64_t fileFrames, int storedBytes) {
    for (std::int64_t at = first; at < end;) {
        VE_Segment segment;
        segment.path = path;
        segment.channel = channel;
        segment.position = at;
        segment.fileOffset = loopOffset(at, channel, fileFrames);
        segment.length = std::min(end - at, fileFrames - segment.fileOffset);
        segment.bits = 8 * storedBytes;
        segment.sampleType = VE_SampleSigned;
        segment.format = VE_FormatMono;
        VE_append_segment(&segment);
        at += segment.length;
    }
}

}  // namespace bench
