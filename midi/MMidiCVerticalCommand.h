#pragma once

// Changes the value a controller lane shows of a MIDI event by exchange: data 2 of
// notes, controllers, pressures and system exclusive, data 1 of programs and
// aftertouch, the 14-bit value of pitch bend.

#include "midi/MMidiValueCommand.h"

class MMidiCVerticalCommand : public MMidiValueCommand {
    TARVEX_CLASS(MMidiCVerticalCommand)

    MMidiCVerticalCommand() = default;
    MMidiCVerticalCommand(MMidiEvent* event, MDataNode* node, std::int32_t value)
        : MMidiValueCommand(event, node, value) { }

    CmObject* clone() const override { return new MMidiCVerticalCommand(*this); }

protected:
    int readValue(const MMidiEvent* from) const override;
    void writeValue(MMidiEvent* to, int newValue) const override;
};
