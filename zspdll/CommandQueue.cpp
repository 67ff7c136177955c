#include "zspdll/CommandQueue.h"

#include <bit>

namespace zsp {

namespace {

std::int64_t roundedCapacity(int capacity) {
    return static_cast<std::int64_t>(std::bit_ceil(static_cast<std::uint64_t>(capacity > 1 ? capacity : 2)));
}

}  // namespace

CommandQueue::CommandQueue(int capacity)
    : slots(std::make_unique<Slot[]>(roundedCapacity(capacity))),
      size(roundedCapacity(capacity)),
      mask(static_cast<std::uint64_t>(size) - 1) {
    // A slot is free for the producer of position p while its number is p.
    for (std::int64_t i = 0; i < size; ++i)
        slots[i].sequence.store(static_cast<std::uint64_t>(i), std::memory_order_relaxed);
}

bool CommandQueue::push(const EngineCommand& command) {
    std::uint64_t position = writeIndex.load(std::memory_order_relaxed);
    for (;;) {
        Slot& slot = slots[position & mask];
        const std::uint64_t sequence = slot.sequence.load(std::memory_order_acquire);
        const auto lag = static_cast<std::int64_t>(sequence - position);
        if (lag == 0) {
            if (writeIndex.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) break;
        } else if (lag < 0) {
            return false;
        } else {
            position = writeIndex.load(std::memory_order_relaxed);
        }
    }
    Slot& slot = slots[position & mask];
    slot.command = command;
    slot.sequence.store(position + 1, std::memory_order_release);
    return true;
}

bool CommandQueue::pop(EngineCommand& command) {
    const std::uint64_t position = readIndex.load(std::memory_order_relaxed);
    Slot& slot = slots[position & mask];
    if (slot.sequence.load(std::memory_order_acquire) != position + 1) return false;
    command = slot.command;
    // Free for the producer that comes round the ring to it.
    slot.sequence.store(position + static_cast<std::uint64_t>(size), std::memory_order_release);
    readIndex.store(position + 1, std::memory_order_relaxed);
    return true;
}

bool CommandQueue::empty() const {
    const std::uint64_t position = readIndex.load(std::memory_order_relaxed);
    return slots[position & mask].sequence.load(std::memory_order_acquire) != position + 1;
}

}  // namespace zsp
