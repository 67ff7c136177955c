#include "zspdll/ParamSchedule.h"

#include "zspdll/VE.h"

#include <utility>

namespace zsp {

ParamSchedule::ParamSchedule(int capacity) : entries(std::make_unique<Entry[]>(capacity)), capacity(capacity) {
}

bool ParamSchedule::earlier(const Entry& a, const Entry& b) {
    if (a.command.time != b.command.time) return a.command.time < b.command.time;
    return a.order < b.order;
}

bool ParamSchedule::add(const EngineCommand& command) {
    if (count == capacity) return false;
    entries[count] = Entry { command, arrivals++ };
    siftUp(count++);
    return true;
}

EngineCommand ParamSchedule::takeEarliest() {
    EngineCommand first = entries[0].command;
    entries[0] = entries[--count];
    siftDown(0);
    return first;
}

void ParamSchedule::dropGains(int strip) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const EngineCommand& c = entries[i].command;
        if (!(c.kind == EngineCommand::Kind::Param && c.strip == strip && c.param == VE_ParamGains))
            entries[kept++] = entries[i];
    }
    count = kept;
    for (int i = count / 2 - 1; i >= 0; --i) siftDown(i);
}

void ParamSchedule::siftUp(int index) {
    while (index > 0) {
        const int parent = (index - 1) / 2;
        if (!earlier(entries[index], entries[parent])) return;
        std::swap(entries[index], entries[parent]);
        index = parent;
    }
}

void ParamSchedule::siftDown(int index) {
    for (;;) {
        int best = index;
        for (int child = 2 * index + 1; child <= 2 * index + 2; ++child)
            if (child < count && earlier(entries[child], entries[best])) best = child;
        if (best == index) return;
        std::swap(entries[index], entries[best]);
        index = best;
    }
}

}  // namespace zsp
