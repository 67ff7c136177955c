#pragma once

// Turns the items an output queue sends into bytes on a driver port of
// platform/midi: a short message, a whole system-exclusive message, or each
// item of a string in order, all stamped with the item's start.

#include "midi/PMidiSender.h"

#include <cstdint>

class MidiOutputDriver;

class PMidiDriverSender : public PMidiSender {
public:
    // Receives each complete message of an item.
    using MessageSink = void (*)(void* context, const std::uint8_t* bytes, int count);

    // The driver is not owned and outlives the sender.
    explicit PMidiDriverSender(MidiOutputDriver* driver) : driver(driver) { }

    void send(PMidiEvent* item) override;
    void flush() override;
    void dropAhead() override;

    // Every message the item puts on the wire, in order: its short message,
    // its whole system-exclusive message, or those of each item of a string.
    static void forEachMessage(const PMidiEvent* item, MessageSink sink, void* context);

private:
    static void forOne(const PMidiEvent* item, MessageSink sink, void* context);

    MidiOutputDriver* driver { nullptr };
};
