#include "graphed/GTreeMoveCommand.h"

#include "collect/FClass.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"

TARVEX_DEFINE_CLASS(GTreeMoveCommand, GTreeCommand, 0)

void GTreeMoveCommand::doIt() {
    GTree* tree = getTree();
    GTreeEntry* former = entry ? entry->getParent() : nullptr;
    if (!tree || !former) return;
    if (former->hasFlag(GTreeEntry::filledFlag)) setUndoable(false);
    if (!tree->moveEntry(entry, other)) return;
    other = former;
    if (!former->hasChildren()) {
        former->setFlag(GTreeEntry::expandedFlag, false);
        former->setFlag(GTreeEntry::shownFlag, false);
    }
    announceChange();
}

bool GTreeMoveCommand::affects(const CmObject* object) const {
    if (!object) return false;
    if (object == entry || object == other) return true;
    return (entry && object == entry->getObject()) || (other && object == other->getObject());
}
