#pragma once

// Encodes planar float channels into AC-3 or DTS frames with libavcodec. Samples arrive in
// runs of any length; whole frames are coded as soon as they are complete, and flush codes
// what remains, padded with silence. Channels are taken in the order L, R, C, LFE, then the
// surrounds; a count the format has no layout for uses the next smaller one it has.

#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class CodecFrameEncoder {
public:
    enum class Kind { ac3, dts };

    // Null when the library cannot code that rate, channel count or bit rate.
    static std::unique_ptr<CodecFrameEncoder> open(Kind kind, int sampleRate, int channels, std::int64_t bitRate);
    // The channels a count of inputs is coded with.
    static int codedChannels(Kind kind, int channels);
    ~CodecFrameEncoder();
    CodecFrameEncoder(const CodecFrameEncoder&) = delete;
    CodecFrameEncoder& operator=(const CodecFrameEncoder&) = delete;

    // `frames` samples of each of the first `inputCount` channels (a null channel is
    // silent); coded bytes are appended to `coded`. False when the library fails.
    bool encode(const float* const* inputs, int inputCount, int frames, std::vector<std::uint8_t>& coded);
    // Codes the held samples and whatever the library still keeps.
    bool flush(std::vector<std::uint8_t>& coded);

    // The channels coded: at most the channels asked for.
    int getChannels() const { return channels; }
    // The byte counts of the frames the last encode or flush appended, in order.
    const std::vector<int>& getFrameBytes() const { return frameBytes; }
    int getFrameSize() const { return frameSize; }
    std::int64_t getBitRate() const { return bitRate; }

    // A float sample as a 32-bit integer: beyond full scale clips, what is not finite is 0.
    static std::int32_t integerSample(float value);

private:
    CodecFrameEncoder() = default;
    bool codeHeld(std::vector<std::uint8_t>& coded);
    bool receive(std::vector<std::uint8_t>& coded);

    Kind kind { Kind::ac3 };
    AVCodecContext* context { nullptr };
    AVFrame* frame { nullptr };
    AVPacket* packet { nullptr };
    std::vector<std::vector<float>> held;
    std::vector<int> frameBytes;
    int heldFrames { 0 };
    int channels { 0 };
    int frameSize { 0 };
    std::int64_t bitRate { 0 };
};
