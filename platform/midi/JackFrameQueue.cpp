#include "platform/midi/JackFrameQueue.h"

namespace {

bool isBefore(std::uint32_t frame, std::uint32_t other) {
    return static_cast<std::int32_t>(frame - other) < 0;
}

}  // namespace

bool JackFrameQueue::isNoteOff(const std::uint8_t* bytes, std::uint32_t size) {
    if (size != 3) return false;
    const std::uint8_t kind = bytes[0] & 0xF0;
    return kind == 0x80 || (kind == 0x90 && bytes[2] == 0);
}

void JackFrameQueue::compact() {
    int to = 0;
    for (int index = first; index < end; ++index) messages[to++] = messages[index];
    first = 0;
    end = to;
}

bool JackFrameQueue::insert(const Message& message) {
    if (isFull()) return false;
    if (end == capacity) compact();
    // Most messages come in frame order: the search from the back stops at once.
    int at = end;
    while (at > first && isBefore(message.frame, messages[at - 1].frame)) {
        messages[at] = messages[at - 1];
        --at;
    }
    messages[at] = message;
    ++end;
    return true;
}
