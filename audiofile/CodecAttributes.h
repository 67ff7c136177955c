#pragma once

// The WAVE format block of anything but plain PCM (IEEE float, extensible and
// coded formats), kept as an attribute so that it can be written back.

#include "collect/FShared.h"

#include <cstdint>
#include <vector>

class CodecAttributes : public FShared {
    TARVEX_CLASS(CodecAttributes)

    // Format tags.
    static constexpr std::int32_t pcmTag = 1;
    static constexpr std::int32_t floatTag = 3;
    static constexpr std::int32_t extensibleTag = 0xFFFE;
    // Bytes of the extensible extension: valid bits, channel mask, sub-format identifier.
    static constexpr int extensibleExtraSize = 22;
    static constexpr int channelMaskOffset = 2;
    static constexpr int subFormatOffset = 6;

    CodecAttributes() = default;
    CodecAttributes(const CodecAttributes& other) = default;

    CmObject* clone() const override { return new CodecAttributes(*this); }

    int getExtraSize() const { return static_cast<int>(extraBytes.size()); }
    // The channel mask of the extensible extension; false when the extra bytes do not hold one.
    bool getChannelMask(std::uint32_t& mask) const;
    // The extensible sub-format's format tag (its first two bytes); false without one.
    bool getSubFormatTag(std::int32_t& tag) const;

    std::int32_t formatTag { 0 };
    std::int32_t channels { 1 };
    std::int32_t sampleRate { 44100 };
    std::int32_t bitsPerSample { 16 };
    std::int32_t blockAlign { 1 };
    std::int32_t averageBytesPerSecond { 88200 };
    std::vector<std::uint8_t> extraBytes;
    // The sample frames an encoder put into the data, for the fact chunk; negative when
    // unknown, and the frames are then counted from the data's blocks.
    std::int64_t sampleFrames { -1 };
};
