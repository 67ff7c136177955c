#pragma once

// Gives a marker track's node, or one of its locator events, a new time
// domain; undo gives back the one it had. The marker track's domain change
// is a macro of these and of start-only size commands.

#include "engine/MCommand.h"
#include "transport/TTimeDomain.h"

class MMarkerDomainCommand : public MCommand {
    TARVEX_CLASS(MMarkerDomainCommand)

    MMarkerDomainCommand() = default;
    // Either the event or the node; both are retained.
    MMarkerDomainCommand(MEvent* event, MDataNode* node, const TTimeDomain& domain);
    MMarkerDomainCommand(const MMarkerDomainCommand& other);
    ~MMarkerDomainCommand() override;

    CmObject* clone() const override { return new MMarkerDomainCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    // Swaps the stored domain with the object's, so undo is the same step.
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };
    MDataNode* node { nullptr };
    TTimeDomain domain;
};
