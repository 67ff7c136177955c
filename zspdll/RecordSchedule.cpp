#include "zspdll/RecordSchedule.h"

#include <algorithm>

namespace zsp {

void RecordSchedule::add(const EngineCommand& command, std::int64_t position) {
    if (full()) return;
    if (count > 0) position = std::max(position, this->position(count - 1));
    Entry& entry = entries[(first + count) % capacity];
    entry.command = command;
    entry.position = position;
    ++count;
}

void RecordSchedule::drop(int n) {
    n = std::clamp(n, 0, count);
    first = (first + n) % capacity;
    count -= n;
}

}  // namespace zsp
