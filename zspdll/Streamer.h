#pragma once

// The streaming side of the engine: asks the installed feeder for each channel's next
// range, reads the appended segments (files or memory blocks, any stored format) into
// the channels' rings, and feeds scheduled parameters ahead of the audio thread. It runs
// on a thread of its own, or on the driving thread when the driver has none.

#include "zspdll/OpenFiles.h"
#include "zspdll/Resampler.h"
#include "zspdll/ServiceThread.h"
#include "zspdll/StreamChannel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zsp {

class Engine;

class Streamer {
public:
    explicit Streamer(Engine& engine);
    ~Streamer();

    // With the audio thread kept out (processing lock held, or not started); the streaming
    // thread is stopped around it. Never from the streaming thread or under a lock a feeder takes.
    void resize(int channels, std::int64_t capacity);
    StreamChannel* channel(int index) {
        return index >= 0 && index < static_cast<int>(channels.size()) ? channels[index].get() : nullptr;
    }
    int channelCount() const { return static_cast<int>(channels.size()); }
    // On the audio thread: carries out what the first count channels were asked to do. With
    // nothing asked since the last call it reads none of them, as standing still it mostly is.
    void serviceRequests(int count);

    void startThread();
    void stopThread();
    // One pass over every channel; on the streaming thread or the driving thread.
    void service();
    // Standing still with every stream served and no scrub: nothing to do until woken.
    bool settled() const;
    void wake();
    // The thread sleeps until woken.
    bool resting() const { return worker.resting(); }

    // Any thread.
    void posit(std::int64_t position);
    void invalidate(int channel);
    void locateParamFeeder(std::int64_t position);
    void releaseFiles();
    // Inside a feeder call on the streaming side.
    bool append(const VE_Segment& segment);

    static constexpr int maxSegments = 4096;
    // Samples read per pass and asked of the feeder per call.
    static constexpr int chunkFrames = 4096;

    double load() const { return worker.load(); }
    // The file reads the channels' refills made so far.
    std::int64_t fileReads() const;

private:
    void resizeChannels(int count, std::int64_t capacity);
    void serviceChannel(int index);
    bool handleRequests(int index, StreamChannel& left, StreamChannel* right);
    void fill(int index, StreamChannel& left, StreamChannel* right);
    void serviceScrub();
    void renderIntoRings(StreamChannel& left, StreamChannel* right, int frames);
    // File segments read through ahead (null: exactly the bytes each needs).
    void renderSegments(const std::vector<StreamChannel::Segment>& segments, std::int64_t from, int frames, float* left,
                        float* right, ReadAhead* ahead);
    // Answers the frames written from the segment's first frame in the range.
    int renderSegment(const StreamChannel::Segment& segment, std::int64_t from, int frames, float* left, float* right,
                      ReadAhead* ahead);
    // The wanted bytes from offset, setting bytesRead to how many the file had; null when
    // the file cannot be opened. Through ahead when it can hold them; a file of several
    // channels may be held by another channel's read already.
    const unsigned char* readFile(const std::string& path, std::int64_t offset, std::size_t wanted, ReadAhead* ahead,
                                  bool interleaved);
    const unsigned char* heldElsewhere(const std::string& path, std::int64_t offset, std::size_t wanted);
    void dropReadAhead();
    void dropSegmentsBefore(StreamChannel& stream, std::int64_t position);
    void releaseSegment(StreamChannel::Segment& segment);
    void feedParams();
    int fileFor(const std::string& path);
    Resampler& resamplerFor(double step);

    Engine& engine;
    std::vector<std::unique_ptr<StreamChannel>> channels;
    std::vector<std::uint32_t> seenInvalidate;
    std::vector<std::uint32_t> seenPosit;
    std::unique_ptr<std::atomic<std::uint32_t>[]> invalidateGeneration;
    std::atomic<std::uint32_t> positGeneration { 0 };
    // Counts the flushes and cuts asked of the channels, each counted once asked; the audio
    // thread keeps the count it last served up to.
    alignas(64) std::atomic<std::uint32_t> requestsAsked { 0 };
    alignas(64) std::uint32_t requestsServed { 0 };
    std::atomic<std::int64_t> positPosition { 0 };
    std::atomic<std::uint32_t> paramLocateGeneration { 0 };
    std::atomic<std::int64_t> paramLocatePosition { 0 };
    std::uint32_t seenParamLocate { 0 };
    std::int64_t paramFedPosition { 0 };
    std::atomic<bool> filesReleased { false };
    int appendingChannel { -1 };
    // While the scrub feeder runs, what it appends goes here instead of a channel.
    std::vector<StreamChannel::Segment>* appendTarget { nullptr };
    std::vector<StreamChannel::Segment> scrubSegments;

    std::vector<unsigned char> bytes;
    // The channels of a segment at another rate than the engine's, decoded for resampling.
    std::vector<float> resampleSource;
    std::vector<float> resampleSourceRight;
    std::array<Resampler, 4> resamplers;
    std::size_t nextResampler { 0 };
    std::size_t bytesRead { 0 };
    OpenFiles files;

    ServiceThread worker;
};

}  // namespace zsp
