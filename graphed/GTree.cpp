#include "graphed/GTree.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"
#include "graphed/GTreeIterator.h"

TARVEX_DEFINE_CLASS(GTree, FShared, 2)

GTree::GTree() : GTree(nullptr, nullptr, 0) {
}

GTree::GTree(const char* title, CmObject* object, std::uint32_t treeFlags) : flags(treeFlags) {
    root = new GTreeEntry(this, title, nullptr, object);
}

GTree::~GTree() {
    if (root) root->release();
}

template <class Function>
void GTree::forEachEntry(Function function) {
    GTreeIterator walk(this, GTreeIterator::wholeTree);
    while (GTreeEntry* entry = walk.current()) {
        function(entry);
        walk.next();
    }
}

// ---- The root and titles -------------------------------------------------------------------

void GTree::setRootObject(CmObject* object) {
    root->release();
    root = new GTreeEntry(this, nullptr, nullptr, object);
    markChanged();
}

void GTree::resetRoot() {
    root->releaseChildren();
    markChanged();
}

bool GTree::getTitle(const GTreeEntry* entry, CmText& title) const {
    if (!entry) return false;
    if (const CmText* own = entry->getOwnTitle()) {
        title = *own;
        return true;
    }
    return informer && informer->getTitle(entry->getObject(), title);
}

bool GTree::getPathText(const GTreeEntry* entry, CmText& path) const {
    CmText joined;
    for (const GTreeEntry* step = entry; step; step = step->getParent()) {
        CmText title;
        if (!getTitle(step, title)) return false;
        joined = step == entry ? title : title + pathSeparator + joined;
    }
    path = joined;
    return entry != nullptr;
}

// ---- Finding -------------------------------------------------------------------------------

GTreeEntry* GTree::findEntry(const CmObject* object) const {
    for (GTreeIterator walk(this, GTreeIterator::wholeTree); !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        if (entry->getObject() && entry->getObject()->isEqual(object)) return entry;
    }
    return nullptr;
}

GTreeEntry* GTree::findEntryForObject(const CmObject* object) const {
    for (GTreeIterator walk(this, GTreeIterator::wholeTree); !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        if (object && entry->getObject() == object) return entry;
    }
    return nullptr;
}

GTreeEntry* GTree::findParentEntry(const CmObject* object) const {
    const GTreeEntry* entry = findEntry(object);
    return entry ? entry->getParent() : nullptr;
}

bool GTree::containsObject(const CmObject* object) const {
    for (GTreeIterator walk(this, GTreeIterator::objectEntries); !walk.isDone();)
        if (walk.next()->getObject()->isEqual(object)) return true;
    return false;
}

bool GTree::collectEntries(EntryTest& test, CmContainer& found) const {
    bool added = false;
    for (GTreeIterator walk(this, GTreeIterator::wholeTree); !walk.isDone();) {
        GTreeEntry* entry = walk.next();
        if (test.accept(entry)) added = found.add(entry) || added;
    }
    return added;
}

int GTree::countEntries(int mode) const {
    int count = 0;
    for (GTreeIterator walk(this, mode); !walk.isDone(); walk.next()) ++count;
    return count;
}

CmObject* GTree::getObjectAt(int index, int mode) const {
    int position = 0;
    for (GTreeIterator walk(this, mode); !walk.isDone(); ++position) {
        GTreeEntry* entry = walk.next();
        if (position == index) return entry->getObject();
    }
    return nullptr;
}

int GTree::indexOfEntry(const GTreeEntry* entry, int mode) const {
    int position = 0;
    for (GTreeIterator walk(this, mode); !walk.isDone(); ++position)
        if (walk.next() == entry) return position;
    return -1;
}

int GTree::indexOfObject(const CmObject* object, int mode) const {
    int position = 0;
    for (GTreeIterator walk(this, mode); !walk.isDone(); ++position)
        if (walk.next()->getObject() == object) return position;
    return -1;
}

// ---- Adding --------------------------------------------------------------------------------

GTreeEntry* GTree::addFolder(GTreeEntry* parent, const char* title) {
    return addEntry(parent, nullptr, title);
}

GTreeEntry* GTree::addEntry(GTreeEntry* parent, CmObject* object, const char* title) {
    return parent ? parent->addChild(this, title, object) : nullptr;
}

void GTree::clearFolderFlagIfChildless(GTreeEntry* entry) const {
    if (informer && entry->getObject() && !informer->mayHaveChildren(entry->getObject()))
        entry->setFlag(GTreeEntry::mayHaveChildrenFlag, false);
}

bool GTree::insertEntry(GTreeEntry* parent, GTreeEntry* entry) {
    if (!entry) return false;
    clearFolderFlagIfChildless(entry);
    if (parent && parent->adoptChild(this, entry)) return true;
    entry->release();
    return false;
}

bool GTree::insertObjects(GTreeEntry* entry, CmLinkedList& objects) {
    if (!informer || !entry || !entry->getObject()) return false;
    if (!informer->insertObjects(objects, entry)) return false;
    for (auto walk = objects.createIterator(); !walk->isDone(); walk->next()) addEntry(entry, walk->current(), nullptr);
    return true;
}

// ---- Removing ------------------------------------------------------------------------------

bool GTree::informerRemoves(const GTreeEntry* entry) {
    CmLinkedList objects;
    objects.add(entry->getObject());
    return informer->removeObjects(objects, entry->getParent()->getObject());
}

bool GTree::removeEntry(GTreeEntry* entry) {
    if (!entry || entry == root || !entry->getParent()) return false;
    if (informer && entry->getObject() && entry->getParent()->getObject()) {
        if (!informerRemoves(entry)) return false;
    } else {
        markChanged();
    }
    return entry->getParent()->removeChild(entry);
}

bool GTree::removeEntryFor(const CmObject* object) {
    return removeEntry(findEntry(object));
}

bool GTree::removeEntryForObject(const CmObject* object) {
    return removeEntry(findEntryForObject(object));
}

bool GTree::removeEntries(const std::vector<GTreeEntry*>& entries) {
    if (entries.empty()) return false;
    GTreeEntry* parent = entries.front()->getParent();
    CmLinkedList objects;
    for (GTreeEntry* entry : entries) {
        if (!entry || entry == root || entry->getParent() != parent || !parent) return false;
        if (entry->getObject()) objects.add(entry->getObject());
    }
    if (informer && parent->getObject()) {
        if (!informer->removeObjects(objects, parent->getObject())) return false;
    } else {
        markChanged();
    }
    for (GTreeEntry* entry : entries) parent->removeChild(entry);
    return true;
}

// ---- Moving and dragging -------------------------------------------------------------------

bool GTree::canMove(const GTreeEntry* entry, const GTreeEntry* target) const {
    if (!entry || !entry->getParent() || !target || target == entry || target == entry->getParent()) return false;
    if (!entry->hasFlag(GTreeEntry::movableFlag) || !target->hasFlag(GTreeEntry::acceptsFlag)) return false;
    if (informer) {
        if (informer->getFlags() & GTreeInformer::noMovesFlag) return false;
        CmObject* dragged = entry->getObject() ? entry->getObject() : const_cast<GTreeEntry*>(entry);
        CmObject* onto = target->getObject() ? target->getObject() : const_cast<GTreeEntry*>(target);
        if (!informer->canAccept(dragged, onto)) return false;
    }
    return !entry->containsEntry(target, true);
}

bool GTree::relink(GTreeEntry* entry, GTreeEntry* target) {
    GTreeEntry* from = entry->getParent();
    entry->retain();
    if (!from->removeChild(entry)) {
        entry->release();
        return false;
    }
    if (target->adoptChild(this, entry)) return true;
    from->adoptChild(this, entry);
    return false;
}

// A target inside the entry would cut the entry and its subtree off the tree.
bool GTree::moveEntry(GTreeEntry* entry, GTreeEntry* target) {
    if (!entry || !entry->getParent() || !target || target == entry || entry->containsEntry(target, true)) return false;
    GTreeEntry* from = entry->getParent();
    if (informer && entry->getObject() && from->getObject() && target->getObject()) {
        CmLinkedList objects;
        objects.add(entry->getObject());
        if (!informer->moveObjects(objects, from->getObject(), target->getObject())) return false;
    }
    if (!relink(entry, target)) return false;
    markChanged();
    return true;
}

bool GTree::moveEntries(const std::vector<GTreeEntry*>& entries, GTreeEntry* target) {
    if (entries.empty() || !target) return false;
    GTreeEntry* from = entries.front()->getParent();
    CmLinkedList objects;
    for (GTreeEntry* entry : entries) {
        if (!entry || entry == root || !from || entry->getParent() != from) return false;
        if (entry == target || entry->containsEntry(target, true)) return false;
        if (entry->getObject()) objects.add(entry->getObject());
    }
    if (informer && from->getObject() && target->getObject()) {
        if (!informer->moveObjects(objects, from->getObject(), target->getObject())) return false;
    }
    for (GTreeEntry* entry : entries) relink(entry, target);
    markChanged();
    return true;
}

bool GTree::canDrag(const GTreeEntry* entry, bool nested) const {
    if (!entry || entry == root || !entry->hasFlag(GTreeEntry::movableFlag)) return false;
    if (!informer) return true;
    if (entry->getObject() && !informer->canDrag(entry->getObject(), nested)) return false;
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling())
        if (!canDrag(child, true)) return false;
    return true;
}

bool GTree::canDrop(const GTreeEntry* entry, CmObject* data) const {
    if (!entry || !entry->hasFlag(GTreeEntry::acceptsFlag)) return false;
    if (!informer) return true;
    return informer->canAccept(data, entry->getObject() ? entry->getObject() : const_cast<GTreeEntry*>(entry));
}

// ---- Filling, expanding, refreshing --------------------------------------------------------

bool GTree::hasChildren(GTreeEntry* entry, bool foldersOnly) {
    if (!entry) return false;
    if (!entry->hasChildren()) {
        if (informer && entry->getObject()) {
            const int hint = informer->hasChildrenHint(entry->getObject(), foldersOnly);
            if (hint == 0 || hint == 1) return hint == 1;
        }
        if (!fillChildren(entry)) return false;
    }
    if (!foldersOnly) return entry->hasChildren();
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling())
        if (child->hasFlag(GTreeEntry::mayHaveChildrenFlag)) return true;
    return false;
}

// An informer that lists nothing still marks the entry filled, so that
// later questions need not ask it again.
bool GTree::fillChildren(GTreeEntry* entry) {
    if (!informer || !entry || !entry->hasFlag(GTreeEntry::mayHaveChildrenFlag) || !entry->getObject() ||
        entry->hasChildren())
        return false;
    if (entry->hasFlag(GTreeEntry::filledFlag)) return true;
    CmLinkedList objects;
    bool invert = false;
    if (!informer->listChildren(entry->getObject(), objects, invert)) return false;
    entry->setFlag(GTreeEntry::filledFlag, true);
    const bool sorted = hasFlag(sortedFlag) != invert;
    if (objects.isEmpty()) {
        entry->setFlag(GTreeEntry::sortedFlag, sorted);
        return false;
    }
    entry->setFlag(GTreeEntry::sortedFlag, false);
    for (auto walk = objects.createIterator(); !walk->isDone(); walk->next()) addEntry(entry, walk->current(), nullptr);
    entry->setFlag(GTreeEntry::sortedFlag, sorted);
    return true;
}

void GTree::fillAll() {
    forEachEntry([this](GTreeEntry* entry) { fillChildren(entry); });
}

bool GTree::setExpanded(GTreeEntry* entry, bool expand) {
    if (!entry) return false;
    if (expand && !entry->hasChildren()) {
        fillChildren(entry);
        if (!entry->hasChildren()) return false;
    }
    if (entry->hasFlag(GTreeEntry::expandedFlag) != expand) entry->resetRowCounts();
    entry->setFlag(GTreeEntry::expandedFlag, expand);
    return true;
}

bool GTree::setAllExpanded(bool expand) {
    forEachEntry([this, expand](GTreeEntry* entry) { setExpanded(entry, expand || entry == root); });
    return true;
}

bool GTree::setShown(GTreeEntry* entry, bool shown) {
    if (!entry) return false;
    if (shown) fillChildren(entry);
    entry->setFlag(GTreeEntry::shownFlag, shown);
    return true;
}

bool GTree::refreshEntry(GTreeEntry* entry) {
    if (!entry || !entry->hasFlag(GTreeEntry::mayHaveChildrenFlag)) return true;
    entry->releaseChildren();
    if (entry->hasFlag(GTreeEntry::expandedFlag)) {
        setExpanded(entry, false);
        setExpanded(entry, true);
        if (entry->hasFlag(GTreeEntry::sortedFlag)) entry->sortChildren(this);
    } else {
        fillChildren(entry);
    }
    return true;
}

void GTree::dropFilledChildren() {
    forEachEntry([](GTreeEntry* entry) {
        entry->setRowCount(GTreeEntry::uncountedRows);
        if (!entry->hasFlag(GTreeEntry::filledFlag)) return;
        entry->releaseChildren();
        entry->setFlag(GTreeEntry::expandedFlag, false);
    });
}

// ---- Order ---------------------------------------------------------------------------------

void GTree::sortAll() {
    const auto state = static_cast<std::int16_t>(root->getSortState());
    forEachEntry([this, state](GTreeEntry* entry) {
        if (entry != root) entry->setSortState(state);
        entry->sortChildren(this);
    });
}

int GTree::compareEntries(const GTree* tree, const GTreeEntry* a, const GTreeEntry* b) {
    const bool aObject = a->getObject() != nullptr;
    const bool bObject = b->getObject() != nullptr;
    if (aObject != bObject) return aObject ? -1 : 1;
    int order = 0;
    if (aObject) {
        if (a->isFolder() != b->isFolder()) return a->isFolder() ? -1 : 1;
        GTreeInformer* informer = tree ? tree->getInformer() : nullptr;
        if (informer) order = informer->compareEntries(const_cast<GTreeEntry*>(a), const_cast<GTreeEntry*>(b));
    } else {
        const bool aFixed = !a->hasFlag(GTreeEntry::movableFlag);
        if (aFixed != !b->hasFlag(GTreeEntry::movableFlag)) return aFixed ? -1 : 1;
        order = a->getOwnTitle()->compare(*b->getOwnTitle());
    }
    const GTreeEntry* parent = a->getParent();
    return parent && parent->getSortState() < 0 ? -order : order;
}

bool GTree::collectSelectedEntries(CmContainer& found) {
    return informer && informer->collectSelection(found, false, nullptr);
}

// ---- Stored form ---------------------------------------------------------------------------

namespace {
thread_local const char* entryObjectClassWhileReading { nullptr };
}  // namespace

GTree::EntryObjectClassScope::EntryObjectClassScope(const char* className) : previous(entryObjectClassWhileReading) {
    entryObjectClassWhileReading = className;
}

GTree::EntryObjectClassScope::~EntryObjectClassScope() {
    entryObjectClassWhileReading = previous;
}

const char* GTree::getEntryObjectClassWhileReading() {
    return entryObjectClassWhileReading;
}

bool GTree::writeTo(FArchive* archive) const {
    const bool filled = root->hasFlag(GTreeEntry::filledFlag);
    const bool written =
        archive->writeObject(filled ? nullptr : root, true) && archive->getStream()->writeUInt32(flags & ~changedFlag);
    flags &= ~changedFlag;
    return written;
}

// A root that cannot be read leaves the tree as it was.
bool GTree::readFrom(FArchive* archive) {
    CmObject* read = archive->readObject("GTreeEntry", true);
    if (!read && archive->getError() != 0) return false;
    root->release();
    root = read ? static_cast<GTreeEntry*>(read) : new GTreeEntry(this, nullptr, nullptr, nullptr);
    std::uint32_t stored = flags;
    if (archive->getVersion() >= 1 && !archive->getStream()->readUInt32(stored)) return false;
    flags = stored & ~changedFlag;
    return true;
}
