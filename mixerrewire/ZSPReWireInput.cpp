#include "mixerrewire/ZSPReWireInput.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PDevice.h"
#include "midi/PMidiEvent.h"
#include "platform/rewire/ReWireRecords.h"
#include "transport/TGTransport.h"

#include <cmath>
#include <cstring>

TARVEX_DEFINE_CLASS(ZSPReWireInput, PMultiInput, 0)

namespace {

double rewireInputSongTime(double referenceSeconds) {
    TGTransport* transport = TGTransport::get();
    return transport != nullptr ? transport->toTransportTime(referenceSeconds) : referenceSeconds;
}

double rewireInputSampleRate() {
    TGTransport* transport = TGTransport::get();
    return transport != nullptr ? transport->getSampleRate() : TGTransport::defaultSampleRate;
}

}  // namespace

ZSPReWireInput::ZSPReWireInput() = default;

ZSPReWireInput::ZSPReWireInput(PDevice* device, const char* name, int bus, int channel)
    : PMultiInput(device, name), timed(timedSlots), immediate(immediateSlots), bus(bus), eventChannel(channel) {
}

ZSPReWireInput::~ZSPReWireInput() = default;

CmObject* ZSPReWireInput::clone() const {
    return new ZSPReWireInput(getDevice(), getNameText().getChars(), bus, eventChannel);
}

int ZSPReWireInput::handleMessage(FMessage* message) {
    PDevice* device = getDevice();
    return device != nullptr ? device->handleMessage(message) : 0;
}

bool ZSPReWireInput::acceptsData(const char* className) const {
    return className != nullptr && std::strcmp(className, dataClassName) == 0;
}

bool ZSPReWireInput::pushData(CmObject* item) {
    if (item == nullptr || !item->isKindOf(dataClassName) || timed.slots() == 0) return false;
    const auto* event = static_cast<const PMidiEvent*>(item);
    const FLockHolder hold(lock);
    if (event->getStart() < 0.0) {
        // Several threads play at once into the port; the lock makes them one writer.
        return immediate.push({ event->getType(), event->getData1(), event->getData2(), 0 });
    }
    const double start = rewireInputSongTime(event->getStart());
    queue.emplace(start, Queued { event->getType(), event->getData1(), event->getData2(), event->getSource() });
    if (event->isNoteOn() && event->getLength() > 0.0) {
        const double end = rewireInputSongTime(event->getStart() + event->getLength());
        queue.emplace(
            end, Queued { PMidiEvent::noteOffType, event->getData1(), event->getOffVelocity(), event->getSource() });
    }
    return true;
}

void ZSPReWireInput::removeQueued(const void* source) {
    const FLockHolder hold(lock);
    for (auto it = queue.begin(); it != queue.end();) {
        const bool ofSource = source == nullptr || it->second.source == source;
        if (ofSource && it->second.type != PMidiEvent::noteOffType)
            it = queue.erase(it);
        else
            ++it;
    }
}

std::size_t ZSPReWireInput::queuedCount() const {
    const FLockHolder hold(lock);
    return queue.size();
}

void ZSPReWireInput::flush() {
    const FLockHolder hold(lock);
    for (const auto& [start, item] : queue)
        if (item.type == PMidiEvent::noteOffType) timed.push({ item.type, item.data1, item.data2, 0 });
    queue.clear();
    pendingFlushes.fetch_add(1, std::memory_order_acq_rel);
}

void ZSPReWireInput::moveDue(double songSeconds) {
    const FLockHolder hold(lock);
    const double rate = rewireInputSampleRate();
    while (!queue.empty() && queue.begin()->first < songSeconds) {
        const auto& [start, item] = *queue.begin();
        timed.push({ item.type, item.data1, item.data2, static_cast<std::int64_t>(rate * start) });
        queue.erase(queue.begin());
    }
}

bool ZSPReWireInput::append(rewire::EventBuffer& buffer, const Entry& entry, std::int32_t offset) const {
    if (buffer.records == nullptr || buffer.count >= buffer.capacity) return false;
    rewire::Event& record = buffer.records[buffer.count++];
    record = rewire::Event {};
    record.type = rewire::midiEvent;
    record.value = offset;
    record.bus = static_cast<std::uint16_t>(bus);
    record.channel = static_cast<std::uint16_t>(eventChannel);
    const bool silentNoteOn = entry.type == PMidiEvent::noteOnType && entry.data2 == 0;
    record.status = silentNoteOn ? PMidiEvent::noteOffType : entry.type;
    record.data1 = entry.data1;
    record.data2 = entry.data2;
    return true;
}

void ZSPReWireInput::collect(rewire::EventBuffer& buffer, std::int64_t blockStart, int blockSize, bool playing) {
    while (const Entry* entry = immediate.peek()) {
        if (!append(buffer, *entry, 0)) return;
        immediate.drop();
    }
    if (pendingFlushes.load(std::memory_order_acquire) > 0) {
        pendingFlushes.fetch_sub(1, std::memory_order_acq_rel);
        while (const Entry* entry = timed.peek()) {
            if (!append(buffer, *entry, 0)) return;
            timed.drop();
        }
        return;
    }
    if (!playing) return;
    const std::int64_t blockEnd = blockStart + blockSize;
    while (const Entry* entry = timed.peek()) {
        if (entry->time >= blockEnd) return;
        const std::int64_t offset = entry->time - blockStart;
        if (!append(buffer, *entry, static_cast<std::int32_t>(offset < 0 ? 0 : offset))) return;
        timed.drop();
    }
}
