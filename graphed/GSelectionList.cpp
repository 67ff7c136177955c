#include "graphed/GSelectionList.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(GSelectionList, GSelection, 0)

bool GSelectionList::add(CmObject* object) {
    if (!object || items.containsEqual(object)) return false;
    if (!items.add(object)) return false;
    ++size;
    noteChange();
    return true;
}

bool GSelectionList::removeAt(const CmIterator* iterator) {
    const bool removed = items.removeAt(iterator);
    if (removed) --size;
    noteChange();
    return removed;
}

bool GSelectionList::removeObject(const CmObject* object) {
    const bool removed = items.removeObject(object);
    if (removed) --size;
    noteChange();
    return removed;
}

void GSelectionList::removeAll() {
    items.removeAll();
    size = 0;
    noteChange();
}

void GSelectionList::noteChange() {
    if (isNotifying()) deferChanged(selectionChanged);
}
