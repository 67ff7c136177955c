#pragma once

// The playback stream of one engine channel: the segments the feeder appended and the
// ring of decoded samples between the streaming thread (producer) and the audio thread
// (consumer). Flushes are asked for by the producer and carried out by the consumer,
// which alone moves the ring's read side.

#include "zspdll/FloatRing.h"
#include "zspdll/ReadAhead.h"
#include "zspdll/VE.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zsp {

class StreamChannel {
public:
    struct Segment {
        VE_Segment record;
        std::string path;
        std::int64_t end() const { return record.position + record.length; }
    };

    explicit StreamChannel(std::int64_t capacity);
    // With the arena's ring index for its samples.
    StreamChannel(std::shared_ptr<RingArena> arena, int index);

    // Consumer (audio thread, or whoever holds the processing lock).
    // Carries out a pending flush or cut.
    void serviceRequests();
    // Copies the samples of time line positions [position, position + frames) into dst;
    // answers false when the ring did not hold them all (the rest is silence).
    // A read at the ring's start that the ring holds whole, as while playing on, copies
    // the run here; the rest (a gap, a skip, a short or wrapping run) takes readPartly.
    bool read(std::int64_t position, float* dst, int frames) {
        if (ringStart.load(std::memory_order_relaxed) == position && ring.readWhole(dst, frames)) {
            ringStart.store(position + frames, std::memory_order_release);
            return true;
        }
        return readPartly(position, dst, frames);
    }
    // Drops the samples before position.
    void skipTo(std::int64_t position);
    // The next frames samples a read will take start on their way into the caches.
    void prefetch(int frames) const { ring.prefetch(frames); }
    // The state a read takes first starts on its way into the nearest cache.
    void prefetchState() const {
        ring.prefetchState();
        __builtin_prefetch(&ringStart, 0, 3);
        __builtin_prefetch(&fed, 0, 3);
    }

    // Producer (streaming thread).
    // Asks the consumer to drop everything and restart at position.
    void requestFlush(std::int64_t position);
    // Asks the consumer to keep only the first keep samples it holds.
    void requestCut(std::int64_t keep);
    bool requestPending() const {
        return requestGeneration.load(std::memory_order_acquire) != doneGeneration.load(std::memory_order_acquire);
    }
    // After a request was carried out: the time line position the ring ends at.
    std::int64_t resumePosition() const { return ringEnd.load(std::memory_order_acquire); }
    std::int64_t readPosition() const { return ringStart.load(std::memory_order_acquire); }
    // Consumer side: the time line position the samples the ring holds now reach, which
    // grows as the producer writes; the position a request left it at is resumePosition.
    std::int64_t heldEnd() const { return ringStart.load(std::memory_order_acquire) + ring.readable(); }
    FloatRing& samples() { return ring; }

    // Producer-owned state.
    std::vector<Segment> segments;
    std::int64_t writePosition { 0 };  // time line position of the ring's write side
    std::int64_t fedPosition { 0 };  // how far the feeder was asked
    bool awaitingRequest { false };
    // The file bytes the last refill read, for the chunks that follow.
    ReadAhead readAhead;
    // Set once the feeder supplied anything, so that a starving ring counts as an underrun.
    std::atomic<bool> fed { false };

private:
    bool readPartly(std::int64_t position, float* dst, int frames);

    // Apart from the producer's state above, which it writes at every refill, so that the
    // consumer's reads of the ring find its lines where they left them.
    alignas(64) FloatRing ring;
    std::atomic<std::int64_t> ringStart { 0 };
    std::atomic<std::int64_t> ringEnd { 0 };
    std::atomic<std::uint32_t> requestGeneration { 0 };
    std::atomic<std::uint32_t> doneGeneration { 0 };
    bool requestIsFlush { false };
    std::int64_t requestValue { 0 };
};

}  // namespace zsp
