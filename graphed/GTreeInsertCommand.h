#pragma once

// Puts an object (as a new entry) or an existing entry under a parent entry.

#include "collect/CmText.h"
#include "graphed/GTreeCommand.h"

class GTreeEntry;

class GTreeInsertCommand : public GTreeCommand {
    TARVEX_CLASS(GTreeInsertCommand)

    // Without a tree (the factory's).
    GTreeInsertCommand() : GTreeInsertCommand(nullptr, nullptr, nullptr, nullptr) { }
    // An item that is an entry is taken over with the caller's reference;
    // any other item gets a new entry with the title (empty: none).
    GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* item, const char* title,
                       GActionProcessorBase* processor = nullptr);
    // Releases the entry while it is out of the tree.
    ~GTreeInsertCommand() override;

    void doIt() override;
    // The entry leaves the tree and the command holds it.
    void undoIt() override;
    // The same entry goes back.
    void redoIt() override;
    // The inserted entry or its object, the item, the parent or the parent's object.
    bool affects(const CmObject* object) const override;

    GTreeEntry* getInserted() const { return inserted; }

private:
    GTreeEntry* parent { nullptr };
    GTreeEntry* inserted { nullptr };
    CmObject* item { nullptr };
    CmText title;
    // The command holds a reference to the entry while it is out of the tree.
    bool holdsEntry { false };
};
