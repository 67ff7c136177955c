#pragma once

// Gives an event a new length by exchange.

#include "engine/MSizeCommand.h"

class MLengthCommand : public MSizeCommand {
    TARVEX_CLASS(MLengthCommand)

    MLengthCommand() = default;
    MLengthCommand(MEvent* event, const MContext* context, double newLength);

    CmObject* clone() const override { return new MLengthCommand(*this); }
};
