#pragma once

// Moves an event's end: only the length applies.

#include "engine/MSizeCommand.h"

class MSizeEndCommand : public MSizeCommand {
    TARVEX_CLASS(MSizeEndCommand)

    MSizeEndCommand() = default;
    // The new end is local; a global reference start measures the length
    // from the start the event will have when the same step moves it.
    MSizeEndCommand(MEvent* event, const MContext* context, double newEnd, const double* referenceStart = nullptr);

    CmObject* clone() const override { return new MSizeEndCommand(*this); }
};
