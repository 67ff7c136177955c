#include "zspinterfaces/InstrumentEventSender.h"

#include "zspinterfaces/ANEffect.h"

#include <bitset>
#include <limits>

namespace {

constexpr std::uint32_t instrumentNoteOn = 0x90;
constexpr std::uint32_t instrumentControlChange = 0xB0;
constexpr std::uint32_t instrumentAllNotesOff = 123;
constexpr int instrumentMidiChannels = 16;

bool isProgramChange(std::uint32_t status) {
    return (status & 0xF0) == 0xC0;
}

}  // namespace

InstrumentEventSender::InstrumentEventSender() {
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].kind = ZspMidiEventKind;
        records[i].restSize = ZspMidiEventRestSize;
    }
    for (std::size_t p = 0; p < packets.size(); ++p)
        for (int i = 0; i < capacity; ++i) packets[p].events[i] = &records[p * capacity + i];
}

void InstrumentEventSender::setEffect(ANEffect* plugin) {
    effect = plugin;
    effectName = plugin != nullptr ? plugin->getName() : std::string();
}

bool InstrumentEventSender::effectIsOn() const {
    return effect != nullptr && effect->isActive();
}

bool InstrumentEventSender::flush() {
    if (!effectIsOn()) return false;
    flushed.store(true, std::memory_order_release);
    return true;
}

void InstrumentEventSender::carryOutFlush() {
    std::bitset<instrumentMidiChannels * 128> notes;
    std::uint32_t message = 0;
    std::int32_t time = 0;
    while (popBefore(std::numeric_limits<std::int32_t>::max(), message, time, 0)) {
        const std::uint32_t status = message & 0xFF;
        const std::uint32_t velocity = (message >> 16) & 0xFF;
        if (status < instrumentNoteOn || ((status & 0xF0) == instrumentNoteOn && velocity == 0))
            notes.set((status & 0x0F) * 128 + ((message >> 8) & 0x7F));
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!notes.test(i)) continue;
        const auto channel = static_cast<std::uint32_t>(i / 128);
        const auto note = static_cast<std::uint32_t>(i % 128);
        insertOrdered((instrumentNoteOn | channel) | (note << 8), 0, 1);
    }
    // Immediate like the note-offs: the transport has stopped, and only immediate events
    // go out while it stands.
    for (std::uint32_t channel = 0; channel < instrumentMidiChannels; ++channel)
        insertOrdered((instrumentControlChange | channel) | (instrumentAllNotesOff << 8), 0, 1);
}

void InstrumentEventSender::sendBlock(std::int32_t start, std::int32_t length, bool allKeys) {
    if (!effectIsOn()) return;
    takeInRing();
    if (flushed.exchange(false, std::memory_order_acq_rel)) carryOutFlush();

    Packet& packet = packets[packetSelector];
    const std::int64_t end = std::int64_t { start } + length;
    const std::int32_t limit = end > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                              : static_cast<std::int32_t>(end);
    const std::uint8_t key = allKeys ? 0 : 1;
    int count = 0;
    std::uint32_t message = 0;
    std::int32_t time = 0;
    while (count < capacity && popBefore(limit, message, time, key)) {
        ZspMidiEvent& event = *packet.events[count++];
        const std::int64_t delta = std::int64_t { time } - start;
        event.frameOffset = delta < 0 || delta >= length ? 0 : static_cast<std::int32_t>(delta);
        const auto status = static_cast<unsigned char>(message & 0xFF);
        const auto data1 = static_cast<unsigned char>((message >> 8) & 0xFF);
        const auto data2 = static_cast<unsigned char>((message >> 16) & 0xFF);
        event.bytes[0] = status;
        event.bytes[1] = data1;
        event.bytes[2] = isProgramChange(status) ? data1 : data2;
        event.bytes[3] = static_cast<unsigned char>((message >> 24) & 0x0F);
        event.padding[0] = 0;
    }
    if (count == 0) return;
    packet.count = count;
    packetSelector ^= 1;
    effect->dispatch(ZspOpTakeMidiEvents, 0, 0, &packet, 0.0f);
}
