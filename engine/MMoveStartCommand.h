#pragma once

// Moves an event's start with its content: start and length change, the
// offset does not, the end stays.

#include "engine/MSizeStartCommand.h"

class MMoveStartCommand : public MSizeStartCommand {
    TARVEX_CLASS(MMoveStartCommand)

    MMoveStartCommand() = default;
    MMoveStartCommand(MEvent* event, const MContext* context, double newStart);

    CmObject* clone() const override { return new MMoveStartCommand(*this); }
};
