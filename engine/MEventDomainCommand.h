#pragma once

// Gives an event a new time domain by exchange.

#include "engine/MCommand.h"
#include "transport/TTimeDomain.h"

class MEventDomainCommand : public MCommand {
    TARVEX_CLASS(MEventDomainCommand)

    MEventDomainCommand() = default;
    MEventDomainCommand(MEvent* event, const TTimeDomain& domain) : event(event), domain(domain) { }

    CmObject* clone() const override { return new MEventDomainCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    TTimeDomain domain;
};
