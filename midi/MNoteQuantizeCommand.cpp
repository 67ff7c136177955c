#include "midi/MNoteQuantizeCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "midi/MMidiNote.h"

TARVEX_DEFINE_CLASS(MNoteQuantizeCommand, MCommand, 0)

void MNoteQuantizeCommand::getAffectedObjects(NodeList* nodes, EventList* events) const {
    if (nodes) nodes->push_back(node);
    if (events) events->push_back(note);
}

void MNoteQuantizeCommand::doIt() {
    FSharedHolder<MAccessor> accessor(node ? node->createAccessor(MAccessor::writeMode) : nullptr);
    if (!accessor || !note) {
        setFlag(keepForUndoFlag, false);
        return;
    }
    double old = 0.0;
    if (mode == startMode) {
        old = note->getStart();
        accessor->remove(note);
        note->moveStartKeepPlayed(value);
        accessor->insert(note);
    } else {
        old = note->getLength();
        node->extendRangeByEvent(note, true);
        note->changeLengthKeepPlayed(value);
        node->extendRangeByEvent(note, true);
    }
    value = old;
}
