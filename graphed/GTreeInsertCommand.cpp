#include "graphed/GTreeInsertCommand.h"

#include "collect/FClass.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"

TARVEX_DEFINE_CLASS(GTreeInsertCommand, GTreeCommand, 0)

GTreeInsertCommand::GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* item, const char* title,
                                       GActionProcessorBase* processor)
    : GTreeCommand(tree, processor), parent(parent), item(item), title(title ? title : "") {
    if (item && item->isKindOf("GTreeEntry")) {
        inserted = static_cast<GTreeEntry*>(item);
        holdsEntry = true;
    }
}

GTreeInsertCommand::~GTreeInsertCommand() {
    if (holdsEntry && inserted) inserted->release();
}

void GTreeInsertCommand::doIt() {
    GTree* tree = getTree();
    if (!tree || !parent) return;
    if (parent->hasFlag(GTreeEntry::filledFlag)) setUndoable(false);
    if (holdsEntry) {
        holdsEntry = false;
        tree->insertEntry(parent, inserted);
    } else {
        inserted = tree->addEntry(parent, item, title.isEmpty() ? nullptr : title.getChars());
    }
    tree->setExpanded(parent, true);
    announceChange();
}

void GTreeInsertCommand::undoIt() {
    if (!inserted || holdsEntry) return;
    inserted->retain();
    holdsEntry = getTree()->removeEntry(inserted);
    if (!holdsEntry) inserted->release();
    announceChange();
}

void GTreeInsertCommand::redoIt() {
    if (!holdsEntry) return;
    holdsEntry = false;
    getTree()->insertEntry(parent, inserted);
    announceChange();
}

bool GTreeInsertCommand::affects(const CmObject* object) const {
    if (!object) return false;
    if (object == inserted || object == item || object == parent) return true;
    return (inserted && object == inserted->getObject()) || (parent && object == parent->getObject());
}
