#include "timeedit/MDistinctMoveCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"

TARVEX_DEFINE_CLASS(MDistinctMoveCommand, MCommand, 0)

MDistinctMoveCommand::MDistinctMoveCommand(MDataNode* node) : node(node) {
    if (node) node->retain();
}

MDistinctMoveCommand::~MDistinctMoveCommand() {
    // While done, the command also holds the reference the node had on each removed event.
    const bool done = getState() == doneState;
    for (MEvent* event : removed) {
        if (done) event->release();
        event->release();
    }
    for (const Move& move : moves) move.event->release();
    if (node) node->release();
}

void MDistinctMoveCommand::addRemoved(MEvent* event) {
    if (!event) return;
    event->retain();
    removed.push_back(event);
}

void MDistinctMoveCommand::addMove(MEvent* event, double start, std::int32_t row) {
    if (!event) return;
    event->retain();
    moves.push_back({ event, start, row });
}

void MDistinctMoveCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes && node) nodes->push_back(node);
    if (!events) return;
    for (MEvent* event : removed) events->push_back(event);
    for (const Move& move : moves) events->push_back(move.event);
}

void MDistinctMoveCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::writeMode) : nullptr);
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    for (MEvent* event : removed) accessor->remove(event);
    swapMoves(*accessor);
}

void MDistinctMoveCommand::undoIt() {
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::writeMode) : nullptr);
    if (!accessor) return;
    swapMoves(*accessor);
    for (MEvent* event : removed) accessor->insert(event);
}

void MDistinctMoveCommand::swapMoves(MAccessor& accessor) {
    // Out first, so that inserting again sorts them at their new starts.
    for (const Move& move : moves) accessor.remove(move.event);
    for (Move& move : moves) {
        const double oldStart = move.event->getStart();
        const std::int32_t oldRow = move.row >= 0 ? move.event->getVertical() : keepRow;
        move.event->setStart(move.start);
        if (move.row >= 0) move.event->setVertical(move.row);
        accessor.insert(move.event);
        move.start = oldStart;
        move.row = oldRow;
    }
}
