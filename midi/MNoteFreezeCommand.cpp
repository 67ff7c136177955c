#include "midi/MNoteFreezeCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "midi/MMidiNote.h"

TARVEX_DEFINE_CLASS(MNoteFreezeCommand, MCommand, 0)

void MNoteFreezeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(note);
}

void MNoteFreezeCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node && note ? node->createAccessor(MAccessor::writeMode) : nullptr);
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    savedStartShift = note->getStartShift();
    savedLengthShift = note->getLengthShift();
    note->setStartShift(0.0);
    note->setLengthShift(0.0);
    node->extendRangeByEvent(note, true);
}

void MNoteFreezeCommand::undoIt() {
    FSharedHolder<MAccessor> accessor(node && note ? node->createAccessor(MAccessor::writeMode) : nullptr);
    if (!accessor) return;
    note->setStartShift(savedStartShift);
    note->setLengthShift(savedLengthShift);
    node->extendRangeByEvent(note, true);
}
