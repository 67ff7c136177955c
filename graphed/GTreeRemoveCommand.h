#pragma once

// Takes an entry out of its parent; undo puts it back.

#include "graphed/GTreeCommand.h"

class GTreeEntry;

class GTreeRemoveCommand : public GTreeCommand {
    TARVEX_CLASS(GTreeRemoveCommand)

    // Without a tree (the factory's).
    GTreeRemoveCommand() : GTreeRemoveCommand(nullptr, nullptr) { }
    GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, GActionProcessorBase* processor = nullptr)
        : GTreeCommand(tree, processor), entry(entry) { }
    // Releases the entry while it is out of the tree.
    ~GTreeRemoveCommand() override;

    // The command holds the entry while it is out of the tree.
    void doIt() override;
    void undoIt() override;
    // The entry or its object.
    bool affects(const CmObject* object) const override;

private:
    GTreeEntry* entry { nullptr };
    // Recorded when done.
    GTreeEntry* parent { nullptr };
    bool holdsEntry { false };
};
