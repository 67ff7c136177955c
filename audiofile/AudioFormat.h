#pragma once

// A sample format as an archived record: rate, width and channel count.

#include "collect/CmObject.h"

#include <cstdint>

class AudioFormat : public CmObject {
    TARVEX_CLASS(AudioFormat)

    AudioFormat() = default;

    CmObject* clone() const override { return new AudioFormat(*this); }
    // The float rate, the int16 width, the int16 channel count.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    float getSampleRate() const { return sampleRate; }
    void setSampleRate(float rate) { sampleRate = rate; }
    std::int16_t getBitsPerSample() const { return bitsPerSample; }
    void setBitsPerSample(std::int16_t bits) { bitsPerSample = bits; }
    std::int16_t getChannelCount() const { return channelCount; }
    void setChannelCount(std::int16_t channels) { channelCount = channels; }

private:
    float sampleRate { 0.0f };
    std::int16_t bitsPerSample { 0 };
    std::int16_t channelCount { 0 };
};
