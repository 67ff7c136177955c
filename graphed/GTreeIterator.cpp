#include "graphed/GTreeIterator.h"

#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"

GTreeIterator::GTreeIterator(const GTree* tree, int mode)
    : tree(tree), mode(mode), start(tree ? tree->getRoot() : nullptr) {
    first();
}

GTreeIterator::GTreeIterator(const GTree* tree, GTreeEntry* start, int mode)
    : tree(tree), mode(mode), start(start), startsAtChild(true) {
    first();
}

bool GTreeIterator::passes(const GTreeEntry* entry) const {
    if ((mode & foldersOnly) && !entry->hasFlag(GTreeEntry::mayHaveChildrenFlag)) return false;
    if ((mode & objectsOnly) && !entry->getObject()) return false;
    if (mode & visibleOnly) {
        GTreeInformer* informer = tree ? tree->getInformer() : nullptr;
        if (informer && !informer->isVisible(const_cast<GTreeEntry*>(entry))) return false;
    }
    return true;
}

bool GTreeIterator::descendsInto(const GTreeEntry* entry) const {
    if (!(mode & descend) || !entry->hasChildren()) return false;
    return !(mode & expandedOnly) || entry->hasFlag(GTreeEntry::expandedFlag);
}

GTreeEntry* GTreeIterator::stepForward(GTreeEntry* entry) {
    if (descendsInto(entry)) {
        parents.push_back(entry);
        return entry->getFirstChild();
    }
    while (true) {
        if (entry != start || startsAtChild) {
            if (GTreeEntry* sibling = entry->getNextSibling()) return sibling;
        }
        if (parents.empty()) return nullptr;
        entry = parents.back();
        parents.pop_back();
    }
}

GTreeEntry* GTreeIterator::deepestLast(GTreeEntry* entry) {
    while (descendsInto(entry)) {
        parents.push_back(entry);
        entry = entry->getLastChild();
    }
    return entry;
}

GTreeEntry* GTreeIterator::stepBack(GTreeEntry* entry) {
    GTreeEntry* sibling = (entry != start || startsAtChild) ? entry->getPreviousSibling() : nullptr;
    if (sibling) return sibling == start ? sibling : deepestLast(sibling);
    if (parents.empty()) return nullptr;
    GTreeEntry* parent = parents.back();
    parents.pop_back();
    return parent;
}

GTreeEntry* GTreeIterator::first() {
    parents.clear();
    currentEntry = start && startsAtChild ? start->getFirstChild() : start;
    while (currentEntry && !passes(currentEntry)) currentEntry = stepForward(currentEntry);
    return currentEntry;
}

GTreeEntry* GTreeIterator::last() {
    parents.clear();
    currentEntry = start && startsAtChild ? start->getLastChild() : start;
    if (currentEntry) currentEntry = deepestLast(currentEntry);
    while (currentEntry && !passes(currentEntry)) currentEntry = stepBack(currentEntry);
    return currentEntry;
}

GTreeEntry* GTreeIterator::next() {
    GTreeEntry* answered = currentEntry;
    if (currentEntry) {
        do {
            currentEntry = stepForward(currentEntry);
        } while (currentEntry && !passes(currentEntry));
    }
    return answered;
}

GTreeEntry* GTreeIterator::previous() {
    GTreeEntry* answered = currentEntry;
    if (currentEntry) {
        do {
            currentEntry = stepBack(currentEntry);
        } while (currentEntry && !passes(currentEntry));
    }
    return answered;
}
