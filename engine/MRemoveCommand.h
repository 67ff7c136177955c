#pragma once

// Takes an event out of its node; the event is in the model exactly while
// the command is not done.

#include "engine/MCommand.h"

class MRemoveCommand : public MCommand {
    TARVEX_CLASS(MRemoveCommand)

    // No activation and no use bookkeeping.
    static constexpr std::uint16_t noBookkeepingFlag { classFlag8 };
    // The node lets go of its own reference on removal (MDataNode::retainsEvents),
    // so the command takes one for the time the event is outside the node.
    static constexpr std::uint16_t takesReferenceFlag { classFlag10 };

    MRemoveCommand() = default;
    // Takes over the caller's reference on the event.
    MRemoveCommand(MEvent* object, MDataNode* node) : object(object), node(node) { }
    MRemoveCommand(const MRemoveCommand& other);
    // Releases the event while it is outside the model.
    ~MRemoveCommand() override;

    CmObject* clone() const override { return new MRemoveCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

    MEvent* getObject() const { return object; }
    MDataNode* getNode() const { return node; }

private:
    MEvent* object { nullptr };
    MDataNode* node { nullptr };
};
