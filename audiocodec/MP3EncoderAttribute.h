#pragma once

// The encoding settings of one MP3 file: the encoder's quality, constant bit rate or
// VBR quality, and the option fields handed to the encoder when it opens.

#include "collect/FShared.h"

#include <cstdint>

class MP3EncoderAttribute : public FShared {
    TARVEX_CLASS(MP3EncoderAttribute)

    static constexpr const char* attributeName { "MP3EncoderAttribute" };
    static constexpr std::int32_t defaultBitRate { 192000 };
    static constexpr std::uint32_t vbrFlag { 1U };
    static constexpr std::int32_t minVBRQuality { 1 };
    static constexpr std::int32_t maxVBRQuality { 100 };

    MP3EncoderAttribute() = default;
    MP3EncoderAttribute(const MP3EncoderAttribute& other) = default;
    MP3EncoderAttribute& operator=(const MP3EncoderAttribute&) = delete;
    ~MP3EncoderAttribute() override = default;

    CmObject* clone() const override { return new MP3EncoderAttribute(*this); }
    // Quality and mode as 16-bit words, bit rate, sample rate as float, flags.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Variable bit rate at that quality, kept within 1 to 100; the quality stored.
    std::int32_t setVBRQuality(std::int32_t vbrQuality);
    // Constant bit rate in bits per second.
    void setBitRate(std::int32_t bitsPerSecond);

    bool isVBR() const { return (flags & vbrFlag) != 0; }
    std::int32_t getQuality() const { return quality; }
    void setQuality(std::int32_t value) { quality = value; }
    // Bits per second, or the VBR quality while isVBR.
    std::int32_t getBitRate() const { return bitRate; }
    std::int32_t getMode() const { return mode; }
    void setMode(std::int32_t value) { mode = value; }
    float getSampleRate() const { return sampleRate; }
    void setSampleRate(float rate) { sampleRate = rate; }
    std::uint32_t getFlags() const { return flags; }
    void setFlags(std::uint32_t value) { flags = value; }

private:
    std::int32_t quality { 0 };
    std::int32_t bitRate { defaultBitRate };
    std::int32_t mode { 0 };
    float sampleRate { 0.0F };
    std::uint32_t flags { 0 };
};
