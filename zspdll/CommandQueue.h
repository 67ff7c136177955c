#pragma once

// Carries EngineCommands to the audio thread: any number of program threads push
// (serialised among themselves), one consumer pops without waiting.

#include "zspdll/EngineCommand.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zsp {

class CommandQueue {
public:
    explicit CommandQueue(int capacity = 16384);

    // False when the queue is full.
    bool push(const EngineCommand& command);
    // Consumer side; false when empty.
    bool pop(EngineCommand& command);
    bool empty() const;

private:
    std::unique_ptr<EngineCommand[]> slots;
    std::int64_t capacity { 0 };
    std::mutex producers;
    std::atomic<std::int64_t> readIndex { 0 };
    std::atomic<std::int64_t> writeIndex { 0 };
};

}  // namespace zsp
