#pragma once

// The record starts and stops that wait for their sample, in the order they were posted:
// each takes effect no earlier than the one before it, so that a channel's start and stop
// never change places. Fixed capacity; only the thread holding the processing lock
// touches it.

#include "zspdll/EngineCommand.h"

#include <cstdint>

namespace zsp {

class RecordSchedule {
public:
    static constexpr int capacity = 64;

    bool empty() const { return count == 0; }
    bool full() const { return count == capacity; }
    int size() const { return count; }
    // position: the block position the command takes effect at; one before the last
    // command's position takes effect with it.
    void add(const EngineCommand& command, std::int64_t position);
    // i counts from the earliest.
    const EngineCommand& command(int i) const { return entries[(first + i) % capacity].command; }
    std::int64_t position(int i) const { return entries[(first + i) % capacity].position; }
    // Drops the earliest n.
    void drop(int n);
    void clear() { first = count = 0; }

private:
    struct Entry {
        EngineCommand command;
        std::int64_t position { 0 };
    };

    Entry entries[capacity] {};
    int first { 0 };
    int count { 0 };
};

}  // namespace zsp
