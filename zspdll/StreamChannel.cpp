#include "zspdll/StreamChannel.h"

#include "zspdll/SampleKernels.h"

#include <algorithm>
#include <utility>

namespace zsp {

StreamChannel::StreamChannel(std::int64_t capacity) : ring(capacity) {
}

StreamChannel::StreamChannel(std::shared_ptr<RingArena> arena, int index) : ring(std::move(arena), index) {
}

void StreamChannel::serviceRequests() {
    const std::uint32_t wanted = requestGeneration.load(std::memory_order_acquire);
    if (wanted == doneGeneration.load(std::memory_order_relaxed)) return;
    if (requestIsFlush) {
        ring.skip(ring.readable());
        ringStart.store(requestValue, std::memory_order_release);
        ringEnd.store(requestValue, std::memory_order_release);
    } else {
        ring.truncate(requestValue);
        ringEnd.store(ringStart.load(std::memory_order_relaxed) + ring.readable(), std::memory_order_release);
    }
    doneGeneration.store(wanted, std::memory_order_release);
}

bool StreamChannel::readPartly(std::int64_t position, float* dst, int frames) {
    skipTo(position);
    const std::int64_t start = ringStart.load(std::memory_order_relaxed);
    int done = 0;
    if (start > position) {
        done = static_cast<int>(std::min<std::int64_t>(start - position, frames));
        SampleKernels::clear(dst, done);
    }
    const std::int64_t got = ring.read(dst + done, frames - done);
    ringStart.store(start + got, std::memory_order_release);
    done += static_cast<int>(got);
    SampleKernels::clear(dst + done, frames - done);
    return done == frames;
}

void StreamChannel::skipTo(std::int64_t position) {
    const std::int64_t start = ringStart.load(std::memory_order_relaxed);
    if (start >= position) return;
    const std::int64_t skipped = ring.skip(position - start);
    ringStart.store(start + skipped, std::memory_order_release);
}

void StreamChannel::requestFlush(std::int64_t position) {
    requestIsFlush = true;
    requestValue = position;
    requestGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void StreamChannel::requestCut(std::int64_t keep) {
    requestIsFlush = false;
    requestValue = keep;
    requestGeneration.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace zsp
