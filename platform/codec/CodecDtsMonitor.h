#pragma once

// Decodes the DTS frames an encoder made back into the channels of its arrangement, so
// that what the coding does to the mix can be heard: the monitor output of the DTS
// encoder plug-in. Channels come in the order of the arrangement's names (centre first
// where there is one), the LFE channel is not monitored.

#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class CodecDtsMonitor {
public:
    static constexpr int maxChannels = 5;

    // The channel arrangement number (AMODE) a coded channel count is sent as: 0 mono,
    // 2 L/R, 8 L/R/SL/SR, 9 C/L/R/SL/SR; -1 for counts the encoder does not code.
    static int arrangementOf(int codedChannels);
    static int channelsOf(int arrangement);

    // Null when the library has no DTS decoder.
    static std::unique_ptr<CodecDtsMonitor> open(int arrangement);
    ~CodecDtsMonitor();
    CodecDtsMonitor(const CodecDtsMonitor&) = delete;
    CodecDtsMonitor& operator=(const CodecDtsMonitor&) = delete;

    // Decodes one frame; its samples go to each output from `offset` on, at most
    // `capacity` samples in all. The samples written per channel, -1 when not decoded.
    int decode(const std::uint8_t* frame, int size, float* const* outputs, int offset, int capacity);
    int getArrangement() const { return arrangement; }

private:
    CodecDtsMonitor() = default;

    AVCodecContext* context { nullptr };
    AVFrame* frame { nullptr };
    AVPacket* packet { nullptr };
    std::vector<std::uint8_t> bytes;
    int arrangement { -1 };
};
