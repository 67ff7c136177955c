#pragma once

// Moves an event's start while its end and its content stay in place.

#include "engine/MSizeCommand.h"

class MSizeStartCommand : public MSizeCommand {
    TARVEX_CLASS(MSizeStartCommand)

    MSizeStartCommand() = default;
    // The new start is local to the context.
    MSizeStartCommand(MEvent* event, const MContext* context, double newStart);

    CmObject* clone() const override { return new MSizeStartCommand(*this); }
};
