#include "zspdll/BlockEvents.h"

#include "zspdll/ChannelStrip.h"
#include "zspdll/ParamSchedule.h"

#include <algorithm>

namespace zsp {

BlockEvents::BlockEvents(int strips)
    : events(capacity), masterList(strips), head(strips + 1, -1), tail(strips + 1, -1) {
}

int BlockEvents::listOf(const EngineCommand& command) const {
    return command.strip >= 0 && command.strip < masterList ? command.strip : masterList;
}

void BlockEvents::clear() {
    for (int e = 0; e < count; ++e) {
        const int list = listOf(events[e].command);
        head[list] = tail[list] = -1;
    }
    count = 0;
}

void BlockEvents::collect(ParamSchedule& schedule, std::int64_t position, int playFrom, int frames) {
    const std::int64_t end = position + frames;
    while (!schedule.empty() && schedule.earliestTime() < end && count < capacity) {
        Event& event = events[count];
        event.command = schedule.takeEarliest();
        event.offset = static_cast<int>(std::clamp<std::int64_t>(event.command.time - position, playFrom, frames));
        event.next = -1;
        const int list = listOf(event.command);
        if (tail[list] >= 0)
            events[tail[list]].next = count;
        else
            head[list] = count;
        tail[list] = count;
        ++count;
    }
}

int BlockEvents::nextEqualiserChange(int e) const {
    while (e >= 0 && !ChannelStrip::isEqualiserParam(events[e].command.param)) e = events[e].next;
    return e;
}

}  // namespace zsp
