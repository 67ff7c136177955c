#pragma once

// The recording side of one engine channel: the record file registered for it, its
// format, the ring through which the audio thread hands input samples to the writer
// thread, and the input of the last blocks played, kept by the audio thread so that a
// start stamped at a sample its blocks have already passed still begins at that sample.

#include "zspdll/FloatRing.h"
#include "zspdll/SampleKernels.h"

#include <atomic>
#include <cstdint>
#include <memory>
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
    // Writer side, once every sample of the take is written: the take ends after that many
    // frames; a take that holds fewer stays as it is.
    void cutTo(std::int64_t frames);

    // Audio thread: keeps the block's input (left, and right for a pair; null: silence),
    // count frames whose first lies at the block position at. A block that does not follow
    // the last one kept starts the kept input anew.
    void keep(const float* left, const float* right, int count, std::int64_t at);
    // Audio thread: hands the kept input from the block position from on (or from the
    // earliest kept, when from is earlier) to the ring, when it reaches up to until; answers
    // the position of the first frame handed over, or until when none was.
    std::int64_t replayKept(std::int64_t from, std::int64_t until);
    // Frames of input kept: about a second and a third at 48 kHz.
    static constexpr std::int64_t keptFrames = 1 << 16;

    std::atomic<bool> armed { false };
    std::atomic<std::int64_t> trigger { 0 };
    // When the take's first sample was taken in, on the engine clock (ns); negative until
    // the take started.
    std::atomic<double> triggerNanoseconds { -1.0 };

private:
    FloatRing ring;
    int channelCount { 1 };
    // The kept input, interleaved like the ring, as a circle of keptFrames frames.
    std::unique_ptr<float[]> kept;
    std::int64_t keptEnd { -1 };  // block position after the last frame kept
    std::int64_t keptCount { 0 };
    int fd { -1 };
    std::int64_t dataOffset { 0 };
    std::int64_t written { 0 };
    SampleKernels::StoredFormat format;
    unsigned char* encoded { nullptr };
    std::int64_t encodedSize { 0 };
};

}  // namespace zsp
