#include "platform/codec/MpegStreamInfo.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

struct XingHeader {
    std::int64_t offset { -1 };  // of its frame in the buffer
    std::uint32_t flags { 0 };
    std::uint32_t frames { 0 };
};

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Layer III side information lies between the header and a Xing tag: 32 or
// 17 bytes for MPEG-1, 17 or 9 for the lower rates.
int xingTagOffset(const unsigned char* header) {
    const bool mpeg1 = ((header[1] >> 3) & 3) == 3;
    const bool mono = (header[3] >> 6) == 3;
    return 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}

bool isXingTag(const unsigned char* tag) {
    return std::memcmp(tag, "Xing", 4) == 0 || std::memcmp(tag, "Info", 4) == 0;
}

// A Layer III frame carrying "Xing" (variable rate) or "Info" (constant)
// before `limit`, the first frame the decoder reported.
XingHeader findXingHeader(const unsigned char* bytes, std::int64_t count, std::int64_t limit) {
    XingHeader xing;
    for (std::int64_t i = 0; i < limit && i + 4 <= count; ++i) {
        const unsigned char* h = bytes + i;
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1) continue;
        std::int64_t tag = i + xingTagOffset(h);
        // A protected header frame has its CRC before the side information,
        // though lame writes its tag where an unprotected frame has it.
        const bool crc = (h[1] & 1) == 0;
        if (crc && tag + 14 <= count && !isXingTag(bytes + tag)) tag += 2;
        if (tag + 12 > count || !isXingTag(bytes + tag)) continue;
        xing.offset = i;
        xing.flags = bigEndian32(bytes + tag + 4);
        if (xing.flags & MpegStreamInfo::xingFramesFlag) xing.frames = bigEndian32(bytes + tag + 8);
        return xing;
    }
    return xing;
}

// Layer III bit rates in kbit/s by header index: MPEG-1, then the lower rates.
constexpr int layer3Kbps[2][15] = {
    { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },
    { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
};
constexpr int mpeg1SampleRates[3] = { 44100, 48000, 32000 };
// Frames in a row, each where the one before ends, that mark the first of
// them as one of the stream's.
constexpr int confirmingFrames = 4;

// The length of the Layer III frame with a stated bit rate whose header is
// at h; 0 when h holds no such header.
int layer3FrameLength(const unsigned char* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int bitRateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || ((h[1] >> 1) & 3) != 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3) return 0;
    const bool mpeg1 = version == 3;
    const int rate = mpeg1SampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    return (mpeg1 ? 144 : 72) * layer3Kbps[mpeg1 ? 0 : 1][bitRateIndex] * 1000 / rate + padding;
}

// Version, layer, sample rate and mono or not: what stays the same from one
// frame of a stream to the next.
bool sameStream(const unsigned char* a, const unsigned char* b) {
    return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C) && ((a[3] >> 6) == 3) == ((b[3] >> 6) == 3);
}

// The offset of the first Layer III frame at or after `from` that the frames
// behind it confirm, confirmingFrames in a row or up to `end`; -1 when none is.
std::int64_t firstConfirmedFrame(const unsigned char* bytes, std::int64_t from, std::int64_t end) {
    for (std::int64_t i = from; i + 4 <= end; ++i) {
        int run = 0;
        std::int64_t at = i;
        while (run < confirmingFrames && at + 4 <= end) {
            const int length = layer3FrameLength(bytes + at);
            if (length == 0 || !sameStream(bytes + i, bytes + at)) break;
            at += length;
            ++run;
        }
        if (run == confirmingFrames || (run > 0 && at >= end)) return i;
    }
    return -1;
}

Handle openFeedHandle() {
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle) return handle;
    // No encoder delay or padding removed: the duration counts every decoded sample.
    if (mpg123_param(handle.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0) != MPG123_OK ||
        mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) != MPG123_OK ||
        mpg123_open_feed(handle.get()) != MPG123_OK)
        handle.reset();
    return handle;
}

}  // namespace

bool MpegStreamInfo::parse(const void* data, int count, std::int64_t bufferOffset, std::int64_t audioStart,
                           std::int64_t audioEnd) {
    parsed = false;
    information = Information {};
    if (data == nullptr || count <= 0) return false;
    Handle handle = openFeedHandle();
    if (!handle) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Bytes that begin inside a frame or a tag can hold what passes for a
    // header, free-format ones above all, which the decoder would take for
    // a frame and then hop from one such to the next: it is fed from the
    // first frame the frames behind it confirm.
    std::int64_t feedFrom = 0;
    if (bufferOffset != audioStart) {
        const std::int64_t end = std::min<std::int64_t>(count, audioEnd - bufferOffset);
        feedFrom = firstConfirmedFrame(bytes, std::clamp<std::int64_t>(audioStart - bufferOffset, 0, count), end);
        if (feedFrom < 0) return false;
    }
    if (mpg123_feed(handle.get(), bytes + feedFrom, static_cast<std::size_t>(count - feedFrom)) != MPG123_OK)
        return false;

    mpg123_frameinfo2 first {};
    std::int64_t firstInBuffer = -1;
    bool bitRateVaries = false;
    for (int status; (status = mpg123_framebyframe_next(handle.get())) == MPG123_OK || status == MPG123_NEW_FORMAT;) {
        mpg123_frameinfo2 frame {};
        if (mpg123_info(handle.get(), &frame) != MPG123_OK) return false;
        if (firstInBuffer < 0) {
            first = frame;
            firstInBuffer = feedFrom + mpg123_framepos(handle.get());
            unsigned long header = 0;
            unsigned char* body = nullptr;
            std::size_t bodyBytes = 0;
            if (mpg123_framedata(handle.get(), &header, &body, &bodyBytes) != MPG123_OK) return false;
            // Free format: no bit rate in the header to reckon frames by.
            if (first.layer != 3 || ((header >> 12) & 0xF) == 0) return false;
        } else if (frame.bitrate != first.bitrate)
            bitRateVaries = true;
    }
    if (firstInBuffer < 0 || first.rate < 1) return false;

    const XingHeader xing = findXingHeader(bytes, count, firstInBuffer);
    samplesPerFrame = mpg123_spf(handle.get());
    if (samplesPerFrame <= 0) return false;
    // The header frame decodes to nothing, so seeks and estimates count from the frame after it.
    firstFrame = bufferOffset <= audioStart ? bufferOffset + firstInBuffer : audioStart;
    const std::int64_t audioBytes = audioEnd > firstFrame ? audioEnd - firstFrame : 0;
    frameBytes = double(samplesPerFrame) / 8.0 * first.bitrate * 1000.0 / double(first.rate);

    information.sampleRate = static_cast<int>(first.rate);
    information.channelCount = first.mode == MPG123_M_MONO ? 1 : 2;
    information.variableBitRate = first.vbr != MPG123_CBR || bitRateVaries;
    information.frameCountKnown = xing.offset >= 0 && (xing.flags & xingFramesFlag) != 0;
    information.seekTable = xing.offset >= 0 && (xing.flags & xingTocFlag) != 0;
    std::int64_t frames = 0;
    if (information.frameCountKnown)
        frames = xing.frames;
    else if (frameBytes > 0.0)
        frames = std::llround(double(audioBytes) / frameBytes);
    information.sampleCount = frames * samplesPerFrame;
    information.durationMs = double(information.sampleCount) * 1000.0 / double(first.rate);
    information.averageBitRate = first.bitrate * 1000;
    if (information.variableBitRate && information.durationMs > 0.0)
        information.averageBitRate = static_cast<int>(double(audioBytes) * 8000.0 / information.durationMs);
    parsed = true;
    return true;
}

void MpegStreamInfo::passHeaderFrame(const void* data, int count) {
    if (!parsed || information.frameCountKnown || information.sampleCount < samplesPerFrame || data == nullptr) return;
    if (findXingHeader(static_cast<const unsigned char*>(data), count, 1).offset != 0) return;
    information.sampleCount -= samplesPerFrame;
    information.durationMs = double(information.sampleCount) * 1000.0 / information.sampleRate;
    firstFrame += static_cast<std::int64_t>(frameBytes);
}

std::int64_t MpegStreamInfo::seekPosition(double milliseconds) const {
    if (!parsed || milliseconds < 0.0) return -1;
    const auto frame = static_cast<std::int64_t>(milliseconds * 0.001 * information.sampleRate / samplesPerFrame);
    return firstFrame + static_cast<std::int64_t>(double(frame) * frameBytes);
}
