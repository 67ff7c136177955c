#include "midi/MUndoQuantizeSizeCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "midi/MMidiNote.h"

TARVEX_DEFINE_CLASS(MUndoQuantizeSizeCommand, MCommand, 0)

void MUndoQuantizeSizeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(note);
}

void MUndoQuantizeSizeCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node && note ? node->createAccessor(MAccessor::writeMode) : nullptr);
    if (!accessor) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    accessor->remove(note);
    savedStart = note->getStart();
    savedLength = note->getLength();
    savedStartShift = note->getStartShift();
    savedLengthShift = note->getLengthShift();
    note->setStart(savedStart + savedStartShift);
    note->setLength(savedLength + savedLengthShift);
    accessor->insert(note);
}

void MUndoQuantizeSizeCommand::undoIt() {
    FSharedHolder<MAccessor> accessor(node && note ? node->createAccessor(MAccessor::writeMode) : nullptr);
    if (!accessor) return;
    accessor->remove(note);
    note->setStart(savedStart);
    note->setLength(savedLength);
    note->setStartShift(savedStartShift);
    note->setLengthShift(savedLengthShift);
    accessor->insert(note);
}
