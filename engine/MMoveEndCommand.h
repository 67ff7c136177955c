#pragma once

// Moves an event's end with its content: the content keeps its place
// relative to the end. Not a kind of size command in the kind test.

#include "engine/MSizeEndCommand.h"

class MMoveEndCommand : public MSizeEndCommand {
    TARVEX_CLASS(MMoveEndCommand)

    MMoveEndCommand() = default;
    MMoveEndCommand(MEvent* event, const MContext* context, double newEnd);

    CmObject* clone() const override { return new MMoveEndCommand(*this); }
    // Only its own class and MCommand's ancestors.
    bool isKindOf(const char* name) const override;
};
