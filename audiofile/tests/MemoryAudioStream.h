#pragma once

// A stream on frames in memory for the tests of accessors, converters and
// clusters: any format, opens counted, write protection at will.

#include "audiofile/AudioStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

class MemoryAudioStream : public AudioStream {
public:
    MemoryAudioStream(float rate, int bits, int channels, int sampleType = signedSamples)
        : rate(rate), bits(bits), channels(channels), type(sampleType) { }

    CmObject* clone() const override { return new MemoryAudioStream(*this); }

    bool create() override { return true; }
    bool open(int mode) override {
        if (mode == openReadWrite && isWriteProtected()) return false;
        ++opens;
        return true;
    }
    bool close() override {
        --opens;
        return true;
    }
    std::int64_t readFrames(std::int64_t count, void* buffer) override {
        const std::int64_t n = std::clamp<std::int64_t>(getLength() - position, 0, count);
        std::memcpy(buffer, bytes.data() + position * getFrameSize(), static_cast<std::size_t>(n * getFrameSize()));
        position += n;
        return n;
    }
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override {
        const std::size_t end = static_cast<std::size_t>((position + count) * getFrameSize());
        if (bytes.size() < end) bytes.resize(end);
        std::memcpy(bytes.data() + position * getFrameSize(), buffer, static_cast<std::size_t>(count * getFrameSize()));
        position += count;
        return count;
    }
    std::int64_t seek(std::int64_t frame) override { return position = frame; }
    std::int64_t tell() override { return position; }
    int getFrameSize() override { return channels * ((bits + 7) / 8); }
    bool isByteSwapped() override { return swapped; }
    int getChannelCount() override { return channels; }
    float getSampleRate() override { return rate; }
    std::int64_t getLength() override { return static_cast<std::int64_t>(bytes.size()) / getFrameSize(); }
    int getSampleType() override { return type; }
    int getBitsPerSample() override { return bits; }

    template <class Sample>
    void setSamples(const std::vector<Sample>& samples) {
        bytes.resize(samples.size() * sizeof(Sample));
        std::memcpy(bytes.data(), samples.data(), bytes.size());
    }
    template <class Sample>
    std::vector<Sample> samples() const {
        std::vector<Sample> out(bytes.size() / sizeof(Sample));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Sample));
        return out;
    }

    std::vector<std::uint8_t> bytes;
    float rate { 44100.0f };
    int bits { 16 };
    int channels { 1 };
    int type { signedSamples };
    bool swapped { false };
    int opens { 0 };
    std::int64_t position { 0 };
};
