#pragma once

// Decodes single AC-3 sync frames, as they come from a file, into planar float
// channels in the A/52 order: left, centre, right, surrounds, the LFE channel last.
// Frames in the byte-swapped order are taken as well.

#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class CodecAc3Decoder {
public:
    static constexpr int maxChannels = 8;

    // Null when the library has no AC-3 decoder.
    static std::unique_ptr<CodecAc3Decoder> open();
    ~CodecAc3Decoder();
    CodecAc3Decoder(const CodecAc3Decoder&) = delete;
    CodecAc3Decoder& operator=(const CodecAc3Decoder&) = delete;

    // Decodes one whole frame into up to `outputCount` channels of `capacity` samples
    // each; the samples per channel, or -1 when the frame cannot be decoded.
    int decode(const std::uint8_t* frame, int size, float* const* outputs, int outputCount, int capacity);
    // Drops what the decoder keeps from earlier frames.
    void reset();

    // Of the last decoded frame.
    int getChannels() const { return channels; }
    int getSampleRate() const { return sampleRate; }
    std::int64_t getBitRate() const { return bitRate; }

private:
    CodecAc3Decoder() = default;
    // For each output in A/52 order, the decoded frame's channel index.
    void mapChannels();

    AVCodecContext* context { nullptr };
    AVFrame* frame { nullptr };
    AVPacket* packet { nullptr };
    std::vector<std::uint8_t> bytes;
    int order[maxChannels] {};
    int channels { 0 };
    int sampleRate { 0 };
    std::int64_t bitRate { 0 };
};
