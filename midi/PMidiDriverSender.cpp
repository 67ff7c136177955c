#include "midi/PMidiDriverSender.h"

#include "midi/PMidiString.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/MidiOutputDriver.h"

#include <vector>

void PMidiDriverSender::send(PMidiEvent* item) {
    if (!driver) return;
    if (item->isKindOf("PMidiString")) {
        const auto* string = static_cast<const PMidiString*>(item);
        for (int index = 0; index < string->getCount(); ++index) sendOne(string->at(index), item->getStart());
        return;
    }
    sendOne(item, item->getStart());
}

void PMidiDriverSender::sendOne(const PMidiEvent* item, double time) {
    if (item->isKindOf("PSysexEvent")) {
        const PSysexChunk* chunk = static_cast<const PSysexEvent*>(item)->getChunk();
        if (!chunk) return;
        if (!chunk->getNext()) {
            driver->send(chunk->getBytes(), chunk->getOwnLength(), time);
            return;
        }
        // Nothing here builds chains; one made elsewhere is copied whole.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunk->getLength()));
        chunk->copyTo(bytes.data(), static_cast<int>(bytes.size()));
        driver->send(bytes.data(), static_cast<int>(bytes.size()), time);
        return;
    }
    std::uint8_t bytes[3] {};
    const int count = item->shortMessageBytes(bytes);
    if (count > 0) driver->send(bytes, count, time);
}

void PMidiDriverSender::flush() {
    if (driver) driver->flush();
}
