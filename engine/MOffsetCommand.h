#pragma once

// Gives an event a new content offset by exchange.

#include "engine/MSizeCommand.h"

class MOffsetCommand : public MSizeCommand {
    TARVEX_CLASS(MOffsetCommand)

    MOffsetCommand() = default;
    MOffsetCommand(MEvent* event, const MContext* context, double newOffset);

    CmObject* clone() const override { return new MOffsetCommand(*this); }
};
