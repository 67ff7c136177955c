#pragma once

// The recording side of one engine channel: the record file registered for it, its
// format, and the ring through which the audio thread hands input samples to the
// writer thread.

#include "zspdll/FloatRing.h"
#include "zspdll/SampleKernels.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace zsp {

class RecordChannel {
public:
    RecordChannel(int channels, std::int64_t ringFrames);
    ~RecordChannel();

    // Opens the record file; its samples go at dataOffset onwards.
    bool open(const std::string& path, std::int64_t dataOffset, const SampleKernels::StoredFormat& format);
    void closeFile();
    bool hasFile() const { return fd >= 0; }
    int channels() const { return channelCount; }
    FloatRing& samples() { return ring; }

    // Writer side: encodes and writes count interleaved samples; false on a write error
    // (errno in error) or when the file would pass the format's size limit.
    bool write(const float* interleaved, std::int64_t count, int& error, bool& tooLong);

    std::atomic<bool> armed { false };
    std::atomic<std::int64_t> trigger { 0 };

private:
    FloatRing ring;
    int channelCount { 1 };
    int fd { -1 };
    std::int64_t dataOffset { 0 };
    std::int64_t written { 0 };
    SampleKernels::StoredFormat format;
    unsigned char* encoded { nullptr };
    std::int64_t encodedSize { 0 };
};

}  // namespace zsp
