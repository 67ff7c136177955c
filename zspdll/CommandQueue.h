#pragma once

// Carries EngineCommands to the audio thread without a lock: any number of threads push
// (the audio thread's own hooks among them), one consumer pops, and neither side ever
// waits for the other. A bounded ring whose slots carry sequence numbers: a producer
// claims a slot by advancing the write index and publishes it through the slot's number.
// Commands of one thread arrive in the order it pushed them.

#include "zspdll/EngineCommand.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zsp {

class CommandQueue {
public:
    // capacity is rounded up to a power of two.
    explicit CommandQueue(int capacity = 16384);

    // Any thread; false when the queue is full.
    bool push(const EngineCommand& command);
    // Consumer side; false when nothing is published at the head. A producer that was
    // interrupted between claiming and publishing holds back the commands after its own
    // until it continues.
    bool pop(EngineCommand& command);
    bool empty() const;
    std::int64_t capacity() const { return size; }

private:
    struct Slot {
        std::atomic<std::uint64_t> sequence { 0 };
        EngineCommand command;
    };

    std::unique_ptr<Slot[]> slots;
    std::int64_t size { 0 };
    std::uint64_t mask { 0 };
    alignas(64) std::atomic<std::uint64_t> writeIndex { 0 };
    alignas(64) std::atomic<std::uint64_t> readIndex { 0 };
};

}  // namespace zsp
