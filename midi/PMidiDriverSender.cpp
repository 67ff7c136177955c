#include "midi/PMidiDriverSender.h"

#include "midi/PMidiString.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/MidiOutputDriver.h"

#include <vector>

namespace {

struct TimedDriver {
    MidiOutputDriver* driver;
    double time;
};

void sendTimed(void* context, const std::uint8_t* bytes, int count) {
    const auto* target = static_cast<const TimedDriver*>(context);
    target->driver->send(bytes, count, target->time);
}

}  // namespace

void PMidiDriverSender::send(PMidiEvent* item) {
    if (!driver) return;
    TimedDriver target { driver, item->getStart() };
    forEachMessage(item, &sendTimed, &target);
}

void PMidiDriverSender::forEachMessage(const PMidiEvent* item, MessageSink sink, void* context) {
    if (item->isKindOf("PMidiString")) {
        const auto* string = static_cast<const PMidiString*>(item);
        for (int index = 0; index < string->getCount(); ++index) forOne(string->at(index), sink, context);
        return;
    }
    forOne(item, sink, context);
}

void PMidiDriverSender::forOne(const PMidiEvent* item, MessageSink sink, void* context) {
    if (item->isKindOf("PSysexEvent")) {
        const PSysexChunk* chunk = static_cast<const PSysexEvent*>(item)->getChunk();
        if (!chunk) return;
        if (!chunk->getNext()) {
            sink(context, chunk->getBytes(), chunk->getOwnLength());
            return;
        }
        // Nothing here builds chains; one made elsewhere is copied whole.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunk->getLength()));
        chunk->copyTo(bytes.data(), static_cast<int>(bytes.size()));
        sink(context, bytes.data(), static_cast<int>(bytes.size()));
        return;
    }
    std::uint8_t bytes[3] {};
    const int count = item->shortMessageBytes(bytes);
    if (count > 0) sink(context, bytes, count);
}

void PMidiDriverSender::flush() {
    if (driver) driver->flush();
}

void PMidiDriverSender::dropAhead() {
    if (driver) driver->dropAhead();
}
