#include "zspdll/Scrubber.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zsp {

namespace {

// Keys of cached chunks: the scrub session in the top bits, so that a new start never
// takes an old session's samples for its own, and the chunk number below.
constexpr int chunkBits = 40;
constexpr std::int64_t chunkBias = std::int64_t(1) << (chunkBits - 1);
constexpr std::uint32_t sessionMask = (1u << (63 - chunkBits)) - 1;
constexpr std::int64_t emptyKey = -1;

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace

Scrubber::Scrubber()
    : storage(std::make_unique<float[]>(static_cast<std::size_t>(slotCount) * 2 * chunkFrames)),
      slots(std::make_unique<Slot[]>(slotCount)) {
}

void Scrubber::start(int channel, std::int64_t position, VE_Feeder feeder) {
    scrubChannel.store(channel, std::memory_order_relaxed);
    feederFunction.store(feeder, std::memory_order_relaxed);
    startPosition.store(position, std::memory_order_relaxed);
    target.store(position, std::memory_order_relaxed);
    session.fetch_add(1, std::memory_order_release);
    running.store(true, std::memory_order_release);
}

std::int64_t Scrubber::setTarget(std::int64_t goal) {
    if (!active()) return goal;
    target.store(goal, std::memory_order_relaxed);
    if (publishedSession.load(std::memory_order_acquire) != session.load(std::memory_order_acquire))
        return startPosition.load(std::memory_order_relaxed);
    return std::llround(publishedPosition.load(std::memory_order_relaxed));
}

void Scrubber::end() {
    running.store(false, std::memory_order_release);
}

void Scrubber::setResponse(double value) {
    if (std::isfinite(value)) responseValue.store(std::clamp(value, minimumResponse, 1.0), std::memory_order_relaxed);
}

std::int64_t Scrubber::keyOf(std::uint32_t forSession, std::int64_t chunk) const {
    return (static_cast<std::int64_t>(forSession & sessionMask) << chunkBits) | (chunk + chunkBias);
}

int Scrubber::slotOf(std::int64_t chunk) const {
    return static_cast<int>(((chunk % slotCount) + slotCount) % slotCount);
}

// ---------------------------------------------------------------------------------------
// Streaming side

int Scrubber::missingChunks(std::int64_t* list, int limit) const {
    const std::uint32_t current = session.load(std::memory_order_acquire);
    const double at = publishedSession.load(std::memory_order_acquire) == current
                          ? publishedPosition.load(std::memory_order_relaxed)
                          : static_cast<double>(startPosition.load(std::memory_order_relaxed));
    const std::int64_t centre = floorDivide(static_cast<std::int64_t>(std::floor(at)), chunkFrames);
    int count = 0;
    // Before the time line's start there is only silence, which a missing chunk reads as.
    const auto consider = [&](std::int64_t chunk) {
        if (chunk >= 0 && count < limit &&
            slots[slotOf(chunk)].key.load(std::memory_order_relaxed) != keyOf(current, chunk))
            list[count++] = chunk;
    };
    consider(centre);
    for (int distance = 1; distance <= reach; ++distance) {
        consider(centre + distance);
        consider(centre - distance);
    }
    return count;
}

bool Scrubber::beginFill(std::int64_t chunk, float*& left, float*& right) {
    fillingSession = session.load(std::memory_order_acquire);
    const int index = slotOf(chunk);
    Slot& slot = slots[index];
    // Emptying the key before looking at the reader's flag, while the audio thread sets
    // its flag before reading the key, means one of the two always sees the other.
    const std::int64_t previous = slot.key.exchange(emptyKey, std::memory_order_seq_cst);
    if (slot.reading.load(std::memory_order_seq_cst)) {
        slot.key.store(previous, std::memory_order_release);
        return false;
    }
    left = storage.get() + static_cast<std::size_t>(index) * 2 * chunkFrames;
    right = left + chunkFrames;
    return true;
}

void Scrubber::finishFill(std::int64_t chunk) {
    slots[slotOf(chunk)].key.store(keyOf(fillingSession, chunk), std::memory_order_release);
}

// ---------------------------------------------------------------------------------------
// Audio thread

void Scrubber::beginBlock(int frames, double sampleRate) {
    blockActive = running.load(std::memory_order_acquire) && frames > 0 && sampleRate > 0;
    pinnedCount = 0;
    if (!blockActive) return;
    const std::uint32_t current = session.load(std::memory_order_acquire);
    if (current != blockSession) {
        blockSession = current;
        position = static_cast<double>(startPosition.load(std::memory_order_relaxed));
        level = 0;
    }
    const double gap = static_cast<double>(target.load(std::memory_order_relaxed)) - position;
    blockStart = position;
    levelFrom = level;
    if (std::abs(gap) > jumpSeconds * sampleRate) {
        // Fade out where the position stood; the next block plays at the target.
        blockSpeed = 0;
        levelTo = 0;
        position += gap;
    } else {
        const double keep = std::pow(1.0 - response(), frames / sampleRate / responseSeconds);
        blockSpeed = std::clamp(gap * (1.0 - keep) / frames, -maximumSpeed, maximumSpeed);
        position += blockSpeed * frames;
        levelTo = std::min(1.0, std::abs(blockSpeed) / fullLevelSpeed);
    }
    level = levelTo;
    const double last = blockStart + blockSpeed * (frames - 1);
    pin(static_cast<std::int64_t>(std::floor(std::min(blockStart, last))),
        static_cast<std::int64_t>(std::floor(std::max(blockStart, last))) + 1);
    publishedPosition.store(position, std::memory_order_relaxed);
    publishedSession.store(blockSession, std::memory_order_release);
}

void Scrubber::pin(std::int64_t first, std::int64_t last) {
    firstPinned = floorDivide(first, chunkFrames);
    const std::int64_t lastChunk = floorDivide(last, chunkFrames);
    pinnedCount = static_cast<int>(std::min<std::int64_t>(lastChunk - firstPinned + 1, pinLimit));
    for (int j = 0; j < pinnedCount; ++j) {
        const std::int64_t chunk = firstPinned + j;
        pinned[j] = -1;
        if (chunk < 0) continue;
        Slot& slot = slots[slotOf(chunk)];
        slot.reading.store(true, std::memory_order_seq_cst);
        if (slot.key.load(std::memory_order_seq_cst) == keyOf(blockSession, chunk)) pinned[j] = slotOf(chunk);
    }
}

float Scrubber::sampleAt(int side, std::int64_t frame) const {
    const std::int64_t chunk = floorDivide(frame, chunkFrames);
    const std::int64_t j = chunk - firstPinned;
    if (j < 0 || j >= pinnedCount || pinned[j] < 0) return 0.0f;
    const std::size_t base = (static_cast<std::size_t>(pinned[j]) * 2 + side) * chunkFrames;
    return storage[base + static_cast<std::size_t>(frame - chunk * chunkFrames)];
}

void Scrubber::render(int side, float* out, int frames) const {
    for (int i = 0; i < frames; ++i) {
        const double at = blockStart + blockSpeed * i;
        const double below = std::floor(at);
        const std::int64_t frame = static_cast<std::int64_t>(below);
        const double fraction = at - below;
        const double first = sampleAt(side, frame);
        const double second = fraction > 0.0 ? sampleAt(side, frame + 1) : first;
        const double gain = levelFrom + (levelTo - levelFrom) * (i + 1) / frames;
        out[i] = static_cast<float>((first + (second - first) * fraction) * gain);
    }
}

void Scrubber::endBlock() {
    for (int j = 0; j < pinnedCount; ++j) {
        const std::int64_t chunk = firstPinned + j;
        if (chunk >= 0) slots[slotOf(chunk)].reading.store(false, std::memory_order_release);
    }
    pinnedCount = 0;
}

}  // namespace zsp
