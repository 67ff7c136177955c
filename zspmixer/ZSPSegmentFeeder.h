#pragma once

// What the engine plays on each channel: the feeder answers the engine's request for a range
// of samples with the file segments the channel's source hands out, silence between them, and
// keeps per channel how far it has fed. In-memory sources are copied into blocks the engine
// marks once it no longer reads them; those are freed later on the program's thread.

#include "zspdll/VE.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class PAudioSegment;
class PPort;

class ZSPSegmentFeeder {
public:
    using Append = int (*)(const VE_Segment* segment);
    static constexpr int channelCount { 630 };
    static constexpr std::int64_t noLimit { -1 };
    // The header the engine marks in a memory block before the samples.
    static constexpr int memoryHeader { 4 };

    explicit ZSPSegmentFeeder(Append append = &VE_append_segment) : append(append) { }
    ZSPSegmentFeeder(const ZSPSegmentFeeder&) = delete;
    ZSPSegmentFeeder& operator=(const ZSPSegmentFeeder&) = delete;
    ~ZSPSegmentFeeder();

    void setSampleRate(double rate) { sampleRate.store(rate); }
    double getSampleRate() const { return sampleRate.load(); }
    // Samples past the limit are not fed; negative: no limit.
    void setFeedLimit(std::int64_t samples) { feedLimit.store(samples); }
    std::int64_t getFeedLimit() const { return feedLimit.load(); }
    // Segments from this source play their files at the files' own rates: their times are
    // the engine's, their offsets the file's, and the engine resamples them.
    void setSourceRatePort(PPort* port) { sourceRatePort = port; }

    // Every channel is fed from the position on; segments held back are dropped at the next feed.
    void locate(std::int64_t position);
    std::int64_t fedPosition(int channel) const;

    // Answers the engine's request [first, end) on a channel from the source (the channel's
    // input port; null feeds silence). The source is prepared again when the engine asks
    // for a range it was fed before other than right after the previous request.
    void feed(PPort* source, int channel, std::int64_t first, std::int64_t end);

    // Frees the memory blocks the engine has let go, or every one.
    void releaseMemoryBlocks(bool all);
    std::size_t pendingMemoryBlocks() const;

    // The engine format code of a source's sample layout.
    static std::int16_t formatCode(int bits, int channels, int sampleType);

private:
    struct Channel {
        std::atomic<std::int64_t> fed { 0 };
        std::int64_t askedEnd { -1 };
        std::uint32_t seenLocate { 0 };
        PAudioSegment* held { nullptr };
    };

    Channel* channelAt(int channel);
    void dropHeld(Channel& state);
    PAudioSegment* nextSegment(Channel& state, PPort* source, std::int64_t end);
    // Appends what of the segment lies in the range from first on; answers the new first.
    std::int64_t appendSegment(PAudioSegment* segment, int channel, std::int64_t first, std::int64_t end,
                               bool atSourceRate);
    // The source's layout, gains and file; false for a stream of another kind.
    bool describe(PAudioSegment* segment, VE_Segment& record, bool& inMemory);
    void appendSilence(int channel, std::int64_t first, std::int64_t end);
    void forgetMemoryBlock(unsigned char* block);
    std::int64_t toSamples(double seconds) const;

    Append append { nullptr };
    std::atomic<double> sampleRate { 44100.0 };
    PPort* sourceRatePort { nullptr };
    std::atomic<std::int64_t> feedLimit { noLimit };
    std::atomic<std::uint32_t> locateCount { 0 };
    std::array<Channel, channelCount> channels {};
    // One path buffer for the records built on the feeder's thread.
    std::array<char, 1024> pathBuffer {};
    mutable std::mutex blockLock;
    std::vector<unsigned char*> memoryBlocks {};
};
