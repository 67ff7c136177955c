#pragma once

// Moves an event within its node to a new start, priority and (optionally)
// vertical value. Doing exchanges the stored values with the event's, so
// undo and redo are the same operation.

#include "engine/MCommand.h"

#include <cstdint>

class MMoveInsideCommand : public MCommand {
    TARVEX_CLASS(MMoveInsideCommand)

    // The vertical value is left alone.
    static constexpr std::int32_t keepVertical { -1 };

    MMoveInsideCommand() = default;
    MMoveInsideCommand(MEvent* event, MDataNode* node, double start, std::int32_t priority,
                       std::int32_t vertical = keepVertical)
        : event(event), node(node), start(start), vertical(vertical), priority(priority) { }

    CmObject* clone() const override { return new MMoveInsideCommand(*this); }
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override { doIt(); }

private:
    MEvent* event { nullptr };  // not owned
    MDataNode* node { nullptr };
    double start { 0.0 };
    std::int32_t vertical { keepVertical };
    std::int32_t priority { 0 };
};
