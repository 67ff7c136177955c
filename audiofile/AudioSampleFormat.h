#pragma once

// The seven values that say how frames lie in memory: what a converter turns
// one side into the other by, and what an accessor shows its caller.

#include <cstdint>

class AudioStream;

struct AudioSampleFormat {
    float sampleRate { 0.0f };
    int frameSize { 0 };  // bytes of one frame, all channels
    int bitsPerSample { 0 };
    int sampleType { 0 };  // AudioStream::unsignedSamples, signedSamples or floatSamples
    bool byteSwapped { false };  // stored in the opposite byte order to this machine's
    int channelCount { 0 };
    int channelLayout { 0 };  // AudioStream::interleaved or split

    // The stream's own format, read through its getters.
    static AudioSampleFormat of(AudioStream* stream);

    bool operator==(const AudioSampleFormat& other) const = default;
};
