#pragma once

// Scrubbing: one engine channel (with its stereo partner) plays the time line around a
// scrub position that follows the times the program sets, at the speed that closes the
// distance with the scrub response. The streaming side keeps a cache of decoded chunks
// around the position, asked of the scrub feeder; the audio thread reads the cache with
// linear interpolation and never waits for it: a chunk being rewritten reads as silence.

#include "zspdll/VE.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zsp {

class Scrubber {
public:
    static constexpr int chunkFrames = 4096;
    static constexpr int slotCount = 32;
    // Chunks cached on either side of the position's chunk.
    static constexpr int reach = slotCount / 2 - 1;
    static constexpr double defaultResponse = 0.2;
    static constexpr double minimumResponse = 0.01;
    // The response is the share of the remaining distance covered per this long.
    static constexpr double responseSeconds = 0.01;
    static constexpr double maximumSpeed = 8.0;
    // Below this speed the output fades, so that a still position gives silence, not DC.
    static constexpr double fullLevelSpeed = 1.0 / 16.0;
    // A target further than this many seconds is jumped to instead of played towards.
    static constexpr double jumpSeconds = 1.0;

    Scrubber();

    // Program threads.
    void start(int channel, std::int64_t position, VE_Feeder feeder);
    // Sets where the position heads; answers where it stands now.
    std::int64_t setTarget(std::int64_t target);
    void end();
    void setResponse(double response);
    double response() const { return responseValue.load(std::memory_order_relaxed); }
    bool active() const { return running.load(std::memory_order_acquire); }
    int channel() const { return scrubChannel.load(std::memory_order_relaxed); }
    VE_Feeder feeder() const { return feederFunction.load(std::memory_order_acquire); }

    // Streaming side (one thread). Fills list with the chunks to load, nearest to the
    // position first; answers how many.
    int missingChunks(std::int64_t* list, int limit) const;
    // Claims the chunk's slot for rewriting and gives its two sides' storage; false
    // while the audio thread reads the slot.
    bool beginFill(std::int64_t chunk, float*& left, float*& right);
    void finishFill(std::int64_t chunk);

    // Audio thread: once per block before the channels are fetched, then the sides
    // (0 the channel, 1 its stereo partner), then endBlock.
    void beginBlock(int frames, double sampleRate);
    bool playing() const { return blockActive; }
    void render(int side, float* out, int frames) const;
    void endBlock();

private:
    struct Slot {
        std::atomic<std::int64_t> key { -1 };
        std::atomic<bool> reading { false };
    };

    static constexpr int pinLimit = 24;

    std::int64_t keyOf(std::uint32_t session, std::int64_t chunk) const;
    int slotOf(std::int64_t chunk) const;
    float sampleAt(int side, std::int64_t frame) const;
    void pin(std::int64_t first, std::int64_t last);

    std::unique_ptr<float[]> storage;
    std::unique_ptr<Slot[]> slots;

    // Written by the program threads.
    std::atomic<bool> running { false };
    std::atomic<std::uint32_t> session { 0 };
    std::atomic<int> scrubChannel { 0 };
    std::atomic<std::int64_t> startPosition { 0 };
    std::atomic<std::int64_t> target { 0 };
    std::atomic<double> responseValue { defaultResponse };
    std::atomic<VE_Feeder> feederFunction { nullptr };

    // Written by the audio thread: the position and the session it belongs to.
    std::atomic<double> publishedPosition { 0 };
    std::atomic<std::uint32_t> publishedSession { 0 };

    // Streaming side only: the session of the chunk being filled.
    std::uint32_t fillingSession { 0 };

    // Audio thread only.
    std::uint32_t blockSession { 0 };
    bool blockActive { false };
    double position { 0 };
    double level { 0 };
    double blockStart { 0 };
    double blockSpeed { 0 };
    double levelFrom { 0 };
    double levelTo { 0 };
    std::int64_t firstPinned { 0 };
    int pinnedCount { 0 };
    int pinned[pinLimit] {};
};

}  // namespace zsp
