#pragma once
// Moves events to new starts (and rows) in one step and takes out the events
// they replace, for editors whose events must keep distinct start positions.
// Do and undo swap the recorded places with the events' own.
//
// It holds a reference on its node, on the removed events and on the moved
// events while it lives, so that neither the node nor an event it names can
// go away under it (while done, nothing else holds the removed events).
#include "engine/MCommand.h"
#include <cstdint>
#include <vector>

class MAccessor;
class MDataNode;
class MEvent;

class MDistinctMoveCommand : public MCommand {
    TARVEX_CLASS(MDistinctMoveCommand)

    // A record's row that leaves the row alone.
    static constexpr std::int32_t keepRow { -1 };

    MDistinctMoveCommand() = default;
    explicit MDistinctMoveCommand(MDataNode* node);
    MDistinctMoveCommand(const MDistinctMoveCommand&) = delete;
    MDistinctMoveCommand& operator=(const MDistinctMoveCommand&) = delete;
    ~MDistinctMoveCommand() override;

    CmObject* clone() const override { return nullptr; }
    bool isEmpty() const { return removed.empty() && moves.empty(); }
    void addRemoved(MEvent* event);
    void addMove(MEvent* event, double start, std::int32_t row);
    void getAffectedObjects(NodeList* nodes, EventList* events) const override;
    void doIt() override;
    void undoIt() override;

private:
    struct Move {
        MEvent* event { nullptr };  // retained
        double start { 0.0 };
        std::int32_t row { keepRow };
    };

    void swapMoves(MAccessor& accessor);

    MDataNode* node { nullptr };  // retained
    std::vector<MEvent*> removed;  // retained
    std::vector<Move> moves;
};
