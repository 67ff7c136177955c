#pragma once

// The undoable change of a marker's number. A number nobody holds is taken;
// one that another editable marker holds is swapped with it; anything else
// (the locators' 1 and 2 among them) is dropped and leaves no undo step.

#include "engine/MCommand.h"

class MMarkerEvent;
class PMarkerDevice;

class MMarkerIdCommand : public MCommand {
    TARVEX_CLASS(MMarkerIdCommand)

    MMarkerIdCommand() = default;
    // The marker is retained; the device is not.
    MMarkerIdCommand(MMarkerEvent* marker, PMarkerDevice* device, std::int32_t id);
    MMarkerIdCommand(const MMarkerIdCommand& other);
    ~MMarkerIdCommand() override;

    CmObject* clone() const override { return new MMarkerIdCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    // After a change the command holds the marker's former number, so running
    // it again swaps back: undo is doIt.
    void doIt() override;
    void undoIt() override { doIt(); }

    std::int32_t getId() const { return id; }

private:
    MDataNode* trackNode() const;
    bool swapWithHolder(std::int32_t former);

    MMarkerEvent* marker { nullptr };
    PMarkerDevice* device { nullptr };
    std::int32_t id { 0 };
};
