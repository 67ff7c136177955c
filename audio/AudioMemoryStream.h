#pragma once

// Frames of 32-bit float samples held in memory: what a render into memory
// hands back instead of a file.

#include "audiofile/AudioStream.h"
#include "storage/FNPath.h"

#include <cstdint>
#include <vector>

class AudioMemoryStream : public AudioStream {
    TARVEX_CLASS(AudioMemoryStream)

    AudioMemoryStream() = default;
    AudioMemoryStream(int channels, float rate) : channels(channels > 0 ? channels : 1), rate(rate) { }

    CmObject* clone() const override { return new AudioMemoryStream(*this); }

    bool create() override;
    bool open(int) override { return true; }
    bool close() override { return true; }
    std::int64_t readFrames(std::int64_t count, void* buffer) override;
    std::int64_t writeFrames(std::int64_t count, const void* buffer) override;
    std::int64_t seek(std::int64_t frame) override;
    std::int64_t tell() override { return position; }
    int getFrameSize() override { return channels * static_cast<int>(sizeof(float)); }
    int getChannelCount() override { return channels; }
    float getSampleRate() override { return rate; }
    std::int64_t getLength() override { return static_cast<std::int64_t>(samples.size()) / channels; }
    bool setLength(std::int64_t frames) override;
    int getSampleType() override { return floatSamples; }
    int getBitsPerSample() override { return 32; }

    const std::vector<float>& getSamples() const { return samples; }

private:
    int channels { 1 };
    float rate { 44100.0f };
    std::int64_t position { 0 };
    std::vector<float> samples;
};
