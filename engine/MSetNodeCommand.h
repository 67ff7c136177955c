#pragma once

// Gives an event another data node by exchange. The command holds the node
// that is not in use: the new one before the first do, the old one after.

#include "engine/MCommand.h"

class MSetNodeCommand : public MCommand {
    TARVEX_CLASS(MSetNodeCommand)

    MSetNodeCommand() = default;
    // Takes over the caller's reference on the new node.
    MSetNodeCommand(MEvent* event, MDataNode* parent, MDataNode* newNode)
        : event(event), parent(parent), held(newNode) { }
    MSetNodeCommand(const MSetNodeCommand& other);
    // Releases the node held.
    ~MSetNodeCommand() override;

    CmObject* clone() const override { return new MSetNodeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* parent { nullptr };  // not owned
    MDataNode* held { nullptr };  // one reference
};
