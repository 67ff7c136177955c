#pragma once

// Moves an entry to another parent; undo and redo move it back and forth.

#include "graphed/GTreeCommand.h"

class GTreeEntry;

class GTreeMoveCommand : public GTreeCommand {
    TARVEX_CLASS(GTreeMoveCommand)

    // Without a tree (the factory's).
    GTreeMoveCommand() : GTreeMoveCommand(nullptr, nullptr, nullptr) { }
    GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* target, GActionProcessorBase* processor = nullptr)
        : GTreeCommand(tree, processor), entry(entry), other(target) { }

    // Moves the entry to the other entry, which becomes the parent it came
    // from; a folder the move left empty is collapsed and no longer shown.
    void doIt() override;
    void undoIt() override { doIt(); }
    void redoIt() override { doIt(); }
    // The entry, the other entry, or the object of either.
    bool affects(const CmObject* object) const override;

private:
    GTreeEntry* entry { nullptr };
    // The target at first, after each move the parent the entry left.
    GTreeEntry* other { nullptr };
};
