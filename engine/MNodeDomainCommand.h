#pragma once

// Gives a data node a new time domain by exchange; the node announces the
// change and the active tracks that play the node hear "Domain Changed".

#include "engine/MCommand.h"
#include "transport/TTimeDomain.h"

class MNodeDomainCommand : public MCommand {
    TARVEX_CLASS(MNodeDomainCommand)

    static constexpr const char* domainChangedMessage { "Domain Changed" };

    MNodeDomainCommand() = default;
    MNodeDomainCommand(MDataNode* node, const TTimeDomain& domain) : node(node), domain(domain) { }

    CmObject* clone() const override { return new MNodeDomainCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    void tellActiveTracks();

    MDataNode* node { nullptr };  // not owned
    TTimeDomain domain;
};
