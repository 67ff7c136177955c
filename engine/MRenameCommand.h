#pragma once

// Renames an event (or its node) by exchange. A rename is never an undo
// step of its own: it is not recorded, and a macro drops it after doing it.

#include "collect/CmText.h"
#include "engine/MCommand.h"

class MRenameCommand : public MCommand {
    TARVEX_CLASS(MRenameCommand)

    MRenameCommand() { setFlag(keepForUndoFlag, false); }
    MRenameCommand(MEvent* event, const char* newName, MDataNode* node);
    MRenameCommand(const MRenameCommand& other) = default;

    CmObject* clone() const override { return new MRenameCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };  // not owned; the parent, for an event without a node of its own
    CmText name;
};
