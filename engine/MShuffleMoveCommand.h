#pragma once

// Moves the events behind an anchor event by a delta (shuffle mode): from
// the anchor's start on, the anchor itself only when asked to.

#include "engine/MShuffleMoveVCommand.h"

class MShuffleMoveCommand : public MShuffleMoveVCommand {
    TARVEX_CLASS(MShuffleMoveCommand)

    MShuffleMoveCommand() = default;
    MShuffleMoveCommand(MDataNode* node, MEvent* anchor, double delta, bool anchorMoves);
    MShuffleMoveCommand(const MShuffleMoveCommand& other) = default;

    CmObject* clone() const override { return new MShuffleMoveCommand(*this); }
    void doIt() override;

private:
    MEvent* anchor { nullptr };  // not owned
    bool anchorMoves { false };
};
