#pragma once

// Turns the items an output queue sends into bytes on a driver port of
// platform/midi: a short message, a whole system-exclusive message, or each
// item of a string in order, all stamped with the item's start.

#include "midi/PMidiSender.h"

#include <cstdint>

class MidiOutputDriver;

class PMidiDriverSender : public PMidiSender {
public:
    // The driver is not owned and outlives the sender.
    explicit PMidiDriverSender(MidiOutputDriver* driver) : driver(driver) { }

    void send(PMidiEvent* item) override;
    void flush() override;

private:
    void sendOne(const PMidiEvent* item, double time);

    MidiOutputDriver* driver { nullptr };
};
