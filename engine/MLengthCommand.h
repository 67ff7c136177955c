#pragma once

// Gives an event a new length by exchange.

#include "engine/MSizeCommand.h"

class MLengthCommand : public MSizeCommand {
    TARVEX_CLASS(MLengthCommand)

    MLengthCommand() = default;
    MLengthCommand(MEvent* event, const MContext* context, double newLength);
    // The length in the event's own domain, for callers without a context.
    MLengthCommand(MEvent* event, MDataNode* node, double newLength);

    CmObject* clone() const override { return new MLengthCommand(*this); }
};
