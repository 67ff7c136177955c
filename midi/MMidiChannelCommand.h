#pragma once

// Changes the MIDI channel of an event by exchange; a channel outside 0..15 leaves it.

#include "midi/MMidiValueCommand.h"

class MMidiChannelCommand : public MMidiValueCommand {
    TARVEX_CLASS(MMidiChannelCommand)

    MMidiChannelCommand() = default;
    MMidiChannelCommand(MMidiEvent* event, MDataNode* node, std::int32_t value)
        : MMidiValueCommand(event, node, value) { }

    CmObject* clone() const override { return new MMidiChannelCommand(*this); }

protected:
    int readValue(const MMidiEvent* from) const override;
    void writeValue(MMidiEvent* to, int newValue) const override;
};
