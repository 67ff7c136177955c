#pragma once

// Changes the first data byte of a MIDI event by exchange (the low 8 bits are kept).

#include "midi/MMidiValueCommand.h"

class MMidiData1Command : public MMidiValueCommand {
    TARVEX_CLASS(MMidiData1Command)

    MMidiData1Command() = default;
    MMidiData1Command(MMidiEvent* event, MDataNode* node, std::int32_t value)
        : MMidiValueCommand(event, node, value) { }

    CmObject* clone() const override { return new MMidiData1Command(*this); }

protected:
    int readValue(const MMidiEvent* from) const override;
    void writeValue(MMidiEvent* to, int newValue) const override;
};
