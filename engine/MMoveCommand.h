#pragma once

// Moves an event from one node into another at a new start and priority;
// undo moves it back.

#include "engine/MCommand.h"

#include <cstdint>

class MMoveCommand : public MCommand {
    TARVEX_CLASS(MMoveCommand)

    MMoveCommand() = default;
    MMoveCommand(MEvent* event, MDataNode* source, MDataNode* destination, double start, std::int32_t priority)
        : event(event), source(source), destination(destination), start(start), priority(priority) { }

    CmObject* clone() const override { return new MMoveCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override { moveBetween(source, destination); }
    void undoIt() override { moveBetween(destination, source); }

private:
    void moveBetween(MDataNode* from, MDataNode* to);

    MEvent* event { nullptr };  // not owned
    MDataNode* source { nullptr };
    MDataNode* destination { nullptr };
    double start { 0.0 };
    std::int32_t priority { 0 };
};
