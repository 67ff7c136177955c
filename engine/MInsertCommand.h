#pragma once

// Puts an event into a node; the event is in the model exactly while the
// command is done.

#include "engine/MCommand.h"

class MInsertCommand : public MCommand {
    TARVEX_CLASS(MInsertCommand)

    // No activation and no use bookkeeping.
    static constexpr std::uint16_t noBookkeepingFlag { classFlag8 };
    // Give the event a unique name on the next do.
    static constexpr std::uint16_t uniqueNameFlag { classFlag10 };
    static constexpr const char* onInsertMessage { "OnInsert" };
    static constexpr const char* destinationAttribute { "DestNode" };

    MInsertCommand() = default;
    // Takes over the caller's reference on the event.
    MInsertCommand(MEvent* object, MDataNode* node) : object(object), node(node) { }
    MInsertCommand(const MInsertCommand& other);
    // Releases the event while it is outside the model.
    ~MInsertCommand() override;

    CmObject* clone() const override { return new MInsertCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

    MEvent* getObject() const { return object; }
    MDataNode* getNode() const { return node; }

private:
    MEvent* object { nullptr };
    MDataNode* node { nullptr };
};
