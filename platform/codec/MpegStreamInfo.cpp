#include "platform/codec/MpegStreamInfo.h"

#include <mpg123.h>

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
    if (mpg123_feed(handle.get(), bytes, static_cast<std::size_t>(count)) != MPG123_OK) return false;

    mpg123_frameinfo2 first {};
    std::int64_t firstInBuffer = -1;
    bool bitRateVaries = false;
    for (int status; (status = mpg123_framebyframe_next(handle.get())) == MPG123_OK || status == MPG123_NEW_FORMAT;) {
        mpg123_frameinfo2 frame {};
        if (mpg123_info(handle.get(), &frame) != MPG123_OK) return false;
        if (firstInBuffer < 0) {
            first = frame;
            firstInBuffer = mpg123_framepos(handle.get());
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
