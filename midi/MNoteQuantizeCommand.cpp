#include "midi/MNoteQuantizeCommand.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEventList.h"
#include "engine/MListAccessor.h"
#include "engine/MListNode.h"
#include "midi/MMidiNote.h"

TARVEX_DEFINE_CLASS(MNoteQuantizeCommand, MCommand, 0)

namespace {

// Puts the moved note back after the last event that starts at or before it,
// searching from where it was: a quantize moves notes a short way, so the
// search stays short where a search from the list's end would cross the part.
void insertNear(MAccessor* accessor, MListNode* list, MMidiNote* note, MEvent* formerPrevious) {
    const double start = note->getStart();
    MEvent* candidate = formerPrevious;
    while (candidate && candidate->getStart() > start) candidate = MEventList::preceding(candidate);
    MEvent* next = candidate ? MEventList::following(candidate) : list->getEvents().firstEvent();
    while (next && next->getStart() <= start) {
        candidate = next;
        next = MEventList::following(next);
    }
    auto* listAccessor = static_cast<MListAccessor*>(accessor);
    if (candidate)
        listAccessor->insertAfter(candidate, note);
    else if (next)
        listAccessor->insertBefore(next, note);
    else
        accessor->insert(note);
}

}  // namespace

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
        MEvent* previous = MEventList::preceding(note);
        const bool inList = node->isKindOf("MListNode") && accessor->isKindOf("MListAccessor");
        accessor->remove(note);
        note->moveStartKeepPlayed(value);
        if (inList)
            insertNear(accessor.get(), static_cast<MListNode*>(node), note, previous);
        else
            accessor->insert(note);
    } else {
        old = note->getLength();
        node->extendRangeByEvent(note, true);
        note->changeLengthKeepPlayed(value);
        node->extendRangeByEvent(note, true);
    }
    value = old;
}
