#include "graphed/GTreeRemoveCommand.h"

#include "collect/FClass.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"

TARVEX_DEFINE_CLASS(GTreeRemoveCommand, GTreeCommand, 0)

GTreeRemoveCommand::~GTreeRemoveCommand() {
    if (holdsEntry) entry->release();
}

void GTreeRemoveCommand::doIt() {
    GTree* tree = getTree();
    if (!tree || !entry || holdsEntry) return;
    parent = entry->getParent();
    if (parent && parent->hasFlag(GTreeEntry::filledFlag)) setUndoable(false);
    entry->retain();
    holdsEntry = tree->removeEntry(entry);
    if (!holdsEntry) entry->release();
    announceChange();
}

void GTreeRemoveCommand::undoIt() {
    if (!holdsEntry) return;
    holdsEntry = false;
    getTree()->insertEntry(parent, entry);
    announceChange();
}

bool GTreeRemoveCommand::affects(const CmObject* object) const {
    return object && entry && (object == entry || object == entry->getObject());
}
