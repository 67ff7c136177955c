#pragma once

// Sets the origin time of a medium by exchange: after each do or undo the
// command holds the time the medium had before.

#include "engine/MCommand.h"

class PMediaDescriptor;

class MOriginTimeCommand : public MCommand {
    TARVEX_CLASS(MOriginTimeCommand)

    MOriginTimeCommand() = default;
    MOriginTimeCommand(PMediaDescriptor* medium, double seconds) : medium(medium), time(seconds) { }
    MOriginTimeCommand(const MOriginTimeCommand& other) = default;

    CmObject* clone() const override { return new MOriginTimeCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

    double getTime() const { return time; }

private:
    PMediaDescriptor* medium { nullptr };  // not retained
    double time { 0.0 };
};
