#pragma once

// The scheduled commands that fall into the block being rendered: taken from the
// timetable in time order, each with the frame it applies at, and kept as one list per
// strip and one for the master section. A list is walked from first(strip) by next(e)
// until -1.

#include "zspdll/EngineCommand.h"

#include <cstdint>
#include <vector>

namespace zsp {

class ParamSchedule;

class BlockEvents {
public:
    static constexpr int capacity = 4096;

    explicit BlockEvents(int strips);

    // Empties every list.
    void clear();
    // Takes the commands due before position + frames from the schedule; the block plays
    // from frame playFrom, where the commands already due apply.
    void collect(ParamSchedule& schedule, std::int64_t position, int playFrom, int frames);

    // No list holds a command.
    bool empty() const { return count == 0; }
    int first(int strip) const { return head[strip]; }
    int firstOfMaster() const { return head[masterList]; }
    int next(int e) const { return events[e].next; }
    int offset(int e) const { return events[e].offset; }
    const EngineCommand& command(int e) const { return events[e].command; }
    // The first change of a strip's equaliser from event e on; -1: none.
    int nextEqualiserChange(int e) const;

private:
    struct Event {
        EngineCommand command;
        int offset { 0 };
        int next { -1 };
    };

    int listOf(const EngineCommand& command) const;

    std::vector<Event> events;
    int count { 0 };
    int masterList { 0 };
    std::vector<int> head;
    std::vector<int> tail;
};

}  // namespace zsp
