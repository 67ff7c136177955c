#pragma once

// Changes the second data byte of a MIDI event by exchange (the low 8 bits are kept).

#include "midi/MMidiValueCommand.h"

class MMidiData2Command : public MMidiValueCommand {
    TARVEX_CLASS(MMidiData2Command)

    MMidiData2Command() = default;
    MMidiData2Command(MMidiEvent* event, MDataNode* node, std::int32_t value)
        : MMidiValueCommand(event, node, value) { }

    CmObject* clone() const override { return new MMidiData2Command(*this); }

protected:
    int readValue(const MMidiEvent* from) const override;
    void writeValue(MMidiEvent* to, int newValue) const override;
};
