#pragma once

// Changes the note number of a MIDI note (its vertical value) by exchange.

#include "engine/MVerticalCommand.h"

class MMidiPitchCommand : public MVerticalCommand {
    TARVEX_CLASS(MMidiPitchCommand)

    MMidiPitchCommand() = default;
    MMidiPitchCommand(MEvent* event, MDataNode* node, std::int32_t value) : MVerticalCommand(event, node, value) { }

    CmObject* clone() const override { return new MMidiPitchCommand(*this); }
};
