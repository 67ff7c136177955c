#pragma once

// Moves every event of a node from a position on by a delta (shuffle mode:
// the events after an edit move along). The moves are worked out on the first
// do from the node as it is then; undo and redo replay exactly those.

#include "engine/MMacroCommand.h"

#include <vector>

class MShuffleMoveVCommand : public MMacroCommand {
    TARVEX_CLASS(MShuffleMoveVCommand)

    MShuffleMoveVCommand() = default;
    MShuffleMoveVCommand(MDataNode* node, double from, double delta, MEvent* excluded = nullptr);
    MShuffleMoveVCommand(const MShuffleMoveVCommand& other) = default;

    CmObject* clone() const override { return new MShuffleMoveVCommand(*this); }
    void doIt() override;

    // Before the first do: an event that stays where it is.
    void addExcluded(MEvent* event) { excluded.push_back(event); }

protected:
    // Appends a move for every event from the position on that is not excluded.
    void appendMoves(double from, const std::vector<MEvent*>& staying);

    MDataNode* node { nullptr };  // not owned
    double from { 0.0 };
    double delta { 0.0 };
    std::vector<MEvent*> excluded;  // not owned
};
