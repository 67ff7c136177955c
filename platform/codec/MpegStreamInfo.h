#pragma once

// What the Layer III decoder can tell about an MPEG audio file from a few of
// its bytes: rate, channels, bit rate, whether the rate varies, and the
// duration, exact when a Xing or Info header counts the frames, else
// estimated from the audio byte count. Other layers and free-format streams
// are not described.

#include <cstdint>

class MpegStreamInfo {
public:
    struct Information {
        int averageBitRate { 0 };  // bits per second
        int channelCount { 0 };
        int sampleRate { 0 };  // Hz
        double durationMs { 0.0 };
        // Decoded frames of the whole stream: durationMs in samples, exact.
        std::int64_t sampleCount { 0 };
        bool variableBitRate { false };
        bool frameCountKnown { false };
        bool seekTable { false };
    };

    MpegStreamInfo() = default;
    MpegStreamInfo(const MpegStreamInfo&) = delete;
    MpegStreamInfo& operator=(const MpegStreamInfo&) = delete;

    // bytes lie at bufferOffset in the file; the MPEG audio lies between
    // audioStart and audioEnd (tags outside). True when a Layer III frame
    // with a stated bit rate was found in them. Bytes that begin elsewhere
    // than at audioStart are read from the first Layer III frame that the
    // frames behind it confirm, so stray headers before it go unseen.
    bool parse(const void* bytes, int count, std::int64_t bufferOffset, std::int64_t audioStart, std::int64_t audioEnd);
    // bytes: the first of the audio when the parsed ones lay elsewhere. A
    // header frame there decodes to nothing, so an estimated duration leaves
    // it out.
    void passHeaderFrame(const void* bytes, int count);
    const Information& getInformation() const { return information; }
    // The file offset at which to start decoding for a time; -1 before a parse.
    std::int64_t seekPosition(double milliseconds) const;

    // Bytes of a Xing or Info header frame's tag after the side information.
    static constexpr int xingFramesFlag = 0x1;
    static constexpr int xingBytesFlag = 0x2;
    static constexpr int xingTocFlag = 0x4;

private:
    Information information;
    bool parsed { false };
    std::int64_t firstFrame { 0 };  // file offset of the first audio frame
    double frameBytes { 0.0 };  // average frame length
    int samplesPerFrame { 0 };
};
