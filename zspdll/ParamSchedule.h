#pragma once

// The audio thread's timetable of commands that wait for their sample position: a
// fixed-capacity heap, earliest first, commands of equal time in arrival order.

#include "zspdll/EngineCommand.h"

#include <cstdint>
#include <memory>

namespace zsp {

class ParamSchedule {
public:
    explicit ParamSchedule(int capacity = 8192);

    // False when the timetable is full.
    bool add(const EngineCommand& command);
    bool empty() const { return count == 0; }
    std::int64_t earliestTime() const { return entries[0].command.time; }
    EngineCommand takeEarliest();
    void clear() { count = 0; }
    // Drops the gain changes waiting for one strip.
    void dropGains(int strip);

private:
    struct Entry {
        EngineCommand command;
        std::uint64_t order { 0 };
    };

    static bool earlier(const Entry& a, const Entry& b);
    void siftUp(int index);
    void siftDown(int index);

    std::unique_ptr<Entry[]> entries;
    int capacity { 0 };
    int count { 0 };
    std::uint64_t arrivals { 0 };
};

}  // namespace zsp
