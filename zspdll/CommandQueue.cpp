#include "zspdll/CommandQueue.h"

namespace zsp {

CommandQueue::CommandQueue(int capacity) : slots(std::make_unique<EngineCommand[]>(capacity)), capacity(capacity) {
}

bool CommandQueue::push(const EngineCommand& command) {
    std::lock_guard guard(producers);
    const std::int64_t head = writeIndex.load(std::memory_order_relaxed);
    if (head - readIndex.load(std::memory_order_acquire) >= capacity) return false;
    slots[head % capacity] = command;
    writeIndex.store(head + 1, std::memory_order_release);
    return true;
}

bool CommandQueue::pop(EngineCommand& command) {
    const std::int64_t tail = readIndex.load(std::memory_order_relaxed);
    if (tail == writeIndex.load(std::memory_order_acquire)) return false;
    command = slots[tail % capacity];
    readIndex.store(tail + 1, std::memory_order_release);
    return true;
}

bool CommandQueue::empty() const {
    return readIndex.load(std::memory_order_acquire) == writeIndex.load(std::memory_order_acquire);
}

}  // namespace zsp
