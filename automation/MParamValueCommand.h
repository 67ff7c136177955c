#pragma once

// Gives one parameter point a new value, undoably: doing and undoing both
// swap the point's value with the one the command holds.

#include "collect/FSharedHolder.h"
#include "engine/MCommand.h"

class MDataNode;
class MParamEvent;

class MParamValueCommand : public MCommand {
    TARVEX_CLASS(MParamValueCommand)

    MParamValueCommand() = default;
    // Holds a reference on the point and on its list.
    MParamValueCommand(MParamEvent* event, MDataNode* node, float value);
    MParamValueCommand(const MParamValueCommand& other);
    ~MParamValueCommand() override;

    CmObject* clone() const override { return new MParamValueCommand(*this); }
    // The list, then the point.
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override { swapValue(); }
    void undoIt() override { swapValue(); }

    float getValue() const { return value; }

private:
    void swapValue();

    FSharedHolder<MParamEvent> event;
    FSharedHolder<MDataNode> node;
    float value { 0.0f };
};
