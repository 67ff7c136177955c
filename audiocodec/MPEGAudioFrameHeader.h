#pragma once

// The four-byte header in front of every MPEG audio frame (MPEG-1, MPEG-2 and
// MPEG 2.5, layers I to III): its fields, the frame it announces and a search
// for the first header in a stream. The MP3 file handler walks files with it.

#include "collect/CmObject.h"

#include <cstdint>

class CmText;
class FStream;

class MPEGAudioFrameHeader : public CmObject {
    TARVEX_CLASS(MPEGAudioFrameHeader)

    // How far the deep search looks for a header, in bytes from where it starts.
    static constexpr int deepSearchLimit = 64000;
    // The length every unusable header (free format, reserved fields) is given,
    // so that a walk skipping it still moves on.
    static constexpr int unusableFrameLength = 5;

    MPEGAudioFrameHeader() = default;
    MPEGAudioFrameHeader(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
        : bytes { b0, b1, b2, b3 } { }
    MPEGAudioFrameHeader(const MPEGAudioFrameHeader& other) = default;
    MPEGAudioFrameHeader& operator=(const MPEGAudioFrameHeader& other) = default;
    // Runs the deep search from the stream's position.
    explicit MPEGAudioFrameHeader(FStream* stream);

    CmObject* clone() const override { return new MPEGAudioFrameHeader(*this); }

    // Takes the bytes; true for a sync word, a version other than the reserved
    // one and a layer. Bit-rate and sample-rate indices are not checked.
    bool isValid(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);
    bool isValid() const;
    // Looks for a header from the stream's position: only there (quick), or in
    // the next deepSearchLimit bytes (deep). On success the stream stands just
    // after the header; a failed quick check has consumed five bytes.
    bool findSync(FStream* stream, bool deep);

    // 0: MPEG 2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1.
    int getVersion() const { return (bytes[1] >> 3) & 3; }
    // 1 to 3; 4 for the reserved layer code.
    int getLayer() const { return 4 - ((bytes[1] >> 1) & 3); }
    bool hasCrc() const { return (bytes[1] & 1) == 0; }
    int getBitRateIndex() const { return bytes[2] >> 4; }
    int getSampleRateIndex() const { return (bytes[2] >> 2) & 3; }
    int getPadding() const { return (bytes[2] >> 1) & 1; }
    // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel.
    int getChannelMode() const { return bytes[3] >> 6; }
    int getChannelCount() const { return getChannelMode() == 3 ? 1 : 2; }
    bool isCopyright() const { return (bytes[3] & 0x08) != 0; }
    bool isOriginal() const { return (bytes[3] & 0x04) != 0; }

    // Bits per second; 0 for free format, the bad index and the reserved layer.
    int getBitRate() const;
    // Hz; 0 for the reserved index and version.
    int getSampleRate() const;
    // 0 for a reserved version or layer.
    std::int64_t getSamplesPerFrame() const;
    double getFrameDuration() const;
    // Bytes from this header to the next, a CRC included; 0 when unknown.
    int computeFrameLength() const;
    // computeFrameLength from the table made once for all headers, with
    // unusableFrameLength in place of 0 and for invalid headers.
    int getFrameLength() const;
    // Appends the version and layer, bit rate, channel mode, copyright and
    // original lines.
    void describe(CmText& text) const;
    // The info text of a file measured by the Layer III decoder, which states
    // neither version nor layer: "MPEG 2.0 Layer 3 - Bitrate: ..." .
    static void describeLayer3Stream(CmText& text, int bitRate);

    std::uint8_t bytes[4] {};
};
