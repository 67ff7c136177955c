#include "midi/PMidiDriverOutSocket.h"

#include "collect/FClass.h"
#include "midi/PMidiOutputThread.h"
#include "midi/PMidiString.h"
#include "midi/PSysexChunk.h"
#include "midi/PSysexEvent.h"
#include "platform/midi/MidiOutputDriver.h"

#include <vector>

TARVEX_DEFINE_CLASS(PMidiDriverOutSocket, PMidiOutSocket, 0)

PMidiDriverOutSocket::PMidiDriverOutSocket(PDevice* device, const char* name, std::unique_ptr<MidiOutputDriver> driver)
    : PMidiOutSocket(device, name), driver(std::move(driver)) { }

PMidiDriverOutSocket::~PMidiDriverOutSocket() {
    if (driver && driver->isOpen()) driver->close();
}

bool PMidiDriverOutSocket::open() {
    if (!driver || !driver->open()) return false;
    return PMidiOutSocket::open();
}

bool PMidiDriverOutSocket::close() {
    if (driver) driver->close();
    return PMidiOutSocket::close();
}

bool PMidiDriverOutSocket::pushData(CmObject* item) {
    if (!item) return false;
    const double start = static_cast<PMidiEvent*>(item)->getStart();
    const bool done = PMidiOutSocket::pushData(item);
    if (outputThread) outputThread->wake(start);
    return done;
}

void PMidiDriverOutSocket::send(PMidiEvent* item) {
    if (!driver) return;
    if (item->isKindOf("PMidiString")) {
        const auto* string = static_cast<const PMidiString*>(item);
        for (int index = 0; index < string->getCount(); ++index) sendOne(string->at(index), item->getStart());
        return;
    }
    sendOne(item, item->getStart());
}

void PMidiDriverOutSocket::sendOne(const PMidiEvent* item, double time) {
    if (item->isKindOf("PSysexEvent")) {
        const PSysexChunk* chunk = static_cast<const PSysexEvent*>(item)->getChunk();
        if (!chunk) return;
        if (!chunk->getNext()) {
            driver->send(chunk->getBytes(), chunk->getOwnLength(), time);
            return;
        }
        // Nothing here builds chains; one read from a file is copied whole.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunk->getLength()));
        chunk->copyTo(bytes.data(), static_cast<int>(bytes.size()));
        driver->send(bytes.data(), static_cast<int>(bytes.size()), time);
        return;
    }
    std::uint8_t bytes[3] {};
    const int count = item->shortMessageBytes(bytes);
    if (count > 0) driver->send(bytes, count, time);
}

void PMidiDriverOutSocket::flush() {
    if (driver) driver->flush();
}
