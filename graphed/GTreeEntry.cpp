#include "graphed/GTreeEntry.h"

#include "collect/CmIDLinkedList.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "graphed/GTree.h"
#include "graphed/GTreeInformer.h"

#include <algorithm>
#include <vector>

TARVEX_DEFINE_CLASS(GTreeEntry, CmIDLink, 2)

namespace {

// Up to this many children are sorted by inserting them again one by one.
constexpr int insertionSortLimit = 40;
// A stored child reference takes at least its 32-bit tag.
constexpr std::int64_t minimumChildBytes = 4;

// The children in their order, each retained, and the list emptied: the
// caller links them again.
std::vector<GTreeEntry*> takeAllChildren(CmIDLinkedList& list) {
    std::vector<GTreeEntry*> taken;
    taken.reserve(static_cast<std::size_t>(list.getCount()));
    for (CmIDLink* link = list.getFirst(); link; link = link->getNext()) {
        auto* child = static_cast<GTreeEntry*>(link);
        child->retain();
        taken.push_back(child);
    }
    list.removeAll();
    return taken;
}

}  // namespace

GTreeEntry::GTreeEntry(GTree* tree, const char* title, GTreeEntry* parent, CmObject* object)
    : object(object), parent(parent), title(title ? title : ""), flags(newEntryFlags) {
    if (!tree) return;
    if (tree->hasFlag(GTree::sortedFlag)) flags |= sortedFlag;
    const bool retains = tree->hasFlag(GTree::retainObjectsFlag);
    if (object && (retains || tree->hasFlag(GTree::releaseObjectsFlag))) flags |= releasesObjectFlag;
    if (object && retains) object->retain();
}

GTreeEntry::~GTreeEntry() {
    if (children) {
        for (CmIDLink* link = children->getFirst(); link; link = link->getNext())
            static_cast<GTreeEntry*>(link)->parent = nullptr;
        children.reset();
    }
    if (object && (flags & releasesObjectFlag)) object->release();
}

bool GTreeEntry::isEqual(const CmObject* other) const {
    if (other == this) return true;
    if (!other || !object || !other->isKindOf("GTreeEntry")) return false;
    return static_cast<const GTreeEntry*>(other)->object == object;
}

int GTreeEntry::release() {
    const int remaining = --refCount;
    if (remaining == 0) delete this;
    return remaining;
}

void GTreeEntry::resetRowCounts() {
    for (GTreeEntry* entry = this; entry; entry = entry->parent) entry->rowCount = uncountedRows;
}

const CmText* GTreeEntry::getOwnTitle() const {
    return object ? nullptr : &title;
}

bool GTreeEntry::setOwnTitle(const char* text) {
    if (object) return false;
    title.assign(text ? text : "");
    return true;
}

// ---- Children ------------------------------------------------------------------------------

CmIDLinkedList& GTreeEntry::childList() {
    if (!children) {
        children = std::make_unique<CmIDLinkedList>();
        children->setOwnership(CmContainer::Ownership::owns);
    }
    return *children;
}

GTreeEntry* GTreeEntry::getFirstChild() const {
    return children ? static_cast<GTreeEntry*>(children->getFirst()) : nullptr;
}

GTreeEntry* GTreeEntry::getLastChild() const {
    return children ? static_cast<GTreeEntry*>(children->getLast()) : nullptr;
}

GTreeEntry* GTreeEntry::getChildAt(int index) const {
    GTreeEntry* child = getFirstChild();
    for (int i = 0; child && i < index; ++i) child = child->getNextSibling();
    return index >= 0 ? child : nullptr;
}

bool GTreeEntry::isFolder() const {
    return !object || hasChildren() || (flags & mayHaveChildrenFlag);
}

int GTreeEntry::countChildren(bool deep) const {
    int count = 0;
    for (GTreeEntry* child = getFirstChild(); child; child = child->getNextSibling())
        count += 1 + (deep ? child->countChildren(true) : 0);
    return count;
}

int GTreeEntry::countObjectChildren(bool deep) const {
    int count = 0;
    for (GTreeEntry* child = getFirstChild(); child; child = child->getNextSibling()) {
        if (child->object) ++count;
        if (deep && child->hasChildren()) count += child->countObjectChildren(true);
    }
    return count;
}

int GTreeEntry::countFolderChildren(bool deep) const {
    int count = 0;
    for (GTreeEntry* child = getFirstChild(); child; child = child->getNextSibling()) {
        if (child->hasFlag(mayHaveChildrenFlag)) ++count;
        if (deep && child->hasChildren()) count += child->countFolderChildren(true);
    }
    return count;
}

int GTreeEntry::getDepth() const {
    int depth = 0;
    for (const GTreeEntry* entry = parent; entry; entry = entry->parent) ++depth;
    return depth;
}

bool GTreeEntry::containsObject(const CmObject* probe, bool deep) const {
    for (GTreeEntry* child = getFirstChild(); child; child = child->getNextSibling()) {
        if (child->object && child->object->isEqual(probe)) return true;
        if (deep && child->containsObject(probe, true)) return true;
    }
    return false;
}

bool GTreeEntry::containsEntry(const GTreeEntry* entry, bool deep) const {
    if (!entry) return false;
    if (!deep) return entry->parent == this && entry != this;
    for (const GTreeEntry* above = entry->parent; above; above = above->parent)
        if (above == this) return true;
    return false;
}

GTreeEntry* GTreeEntry::findChildForObject(const CmObject* probe) const {
    for (GTreeEntry* child = getFirstChild(); child; child = child->getNextSibling())
        if (child->object == probe) return child;
    return nullptr;
}

GTreeEntry* GTreeEntry::addChild(GTree* tree, const char* text, CmObject* child) {
    childList();
    auto* entry = new GTreeEntry(tree, text, this, child);
    GTreeInformer* informer = tree ? tree->getInformer() : nullptr;
    if (informer && child && !informer->mayHaveChildren(child)) entry->setFlag(mayHaveChildrenFlag, false);
    const bool inserted = (flags & sortedFlag) ? insertSorted(tree, entry) : children->append(entry);
    if (!inserted) {
        entry->release();
        return nullptr;
    }
    if (tree) tree->markChanged();
    resetRowCounts();
    return entry;
}

bool GTreeEntry::adoptChild(GTree* tree, GTreeEntry* child) {
    if (!child) return false;
    child->parent = this;
    const bool inserted = (flags & sortedFlag) ? insertSorted(tree, child) : childList().append(child);
    if (!inserted) {
        child->parent = nullptr;
        return false;
    }
    resetRowCounts();
    return true;
}

bool GTreeEntry::removeChild(GTreeEntry* child) {
    if (!child || !children || child->parent != this) return false;
    child->parent = nullptr;
    children->remove(child);
    if (children->isEmpty()) children.reset();
    resetRowCounts();
    return true;
}

void GTreeEntry::releaseChildren() {
    flags &= ~filledFlag;
    if (!children) return;
    for (CmIDLink* link = children->getFirst(); link; link = link->getNext())
        static_cast<GTreeEntry*>(link)->parent = nullptr;
    children.reset();
    resetRowCounts();
}

void GTreeEntry::takeChild(GTreeEntry* child) {
    child->parent = this;
    childList().append(child);
}

// ---- Sorting -------------------------------------------------------------------------------

// Equal keys keep their order of arrival: the new child goes after every
// child that does not sort after it, also at the head.
bool GTreeEntry::insertSorted(GTree* tree, GTreeEntry* child) {
    CmIDLinkedList& list = childList();
    child->parent = this;
    if ((!tree || !tree->getInformer()) && child->object) return list.append(child);
    GTreeEntry* last = getLastChild();
    if (!last || GTree::compareEntries(tree, last, child) <= 0) return list.append(child);
    GTreeEntry* head = getFirstChild();
    if (GTree::compareEntries(tree, child, head) < 0) return list.prepend(child);
    for (GTreeEntry* c = last; c; c = c->getPreviousSibling())
        if (GTree::compareEntries(tree, c, child) <= 0) return list.insertAfter(c, child);
    return list.insertAfter(head, child);
}

// A stable sort with the tree captured by the comparison: equal children
// keep their order however many there are.
void GTreeEntry::sortChildren(GTree* tree) {
    if (!(flags & sortedFlag) || !children || children->getCount() < 2) return;
    const std::vector<GTreeEntry*> order = takeAllChildren(*children);
    if (static_cast<int>(order.size()) <= insertionSortLimit) {
        for (GTreeEntry* child : order) insertSorted(tree, child);
    } else {
        std::vector<GTreeEntry*> sorted = order;
        std::stable_sort(sorted.begin(), sorted.end(), [tree](const GTreeEntry* a, const GTreeEntry* b) {
            return GTree::compareEntries(tree, a, b) < 0;
        });
        for (GTreeEntry* child : sorted) children->append(child);
    }
    resetRowCounts();
}

void GTreeEntry::resortChild(GTree* tree, GTreeEntry* child) {
    if (!(flags & sortedFlag) || !child || child->parent != this || !children) return;
    child->retain();
    children->remove(child);
    insertSorted(tree, child);
    resetRowCounts();
}

void GTreeEntry::reverseChildren() {
    if (!(flags & sortedFlag) || !children) return;
    sortState = -sortState;
    for (GTreeEntry* child : takeAllChildren(*children)) children->prepend(child);
    resetRowCounts();
}

// ---- Stored form ---------------------------------------------------------------------------

// Entries go as shared objects, so that a later reference to one in the same archive (a
// folder its owner keeps by reference) reads back as the very entry of the tree.
bool GTreeEntry::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const int count = (flags & filledFlag) ? 0 : countChildren(false);
    bool written = archive->writeObject(object, true) && stream->writeUInt16(flags) && stream->writeInt32(count);
    for (GTreeEntry* child = count ? getFirstChild() : nullptr; written && child; child = child->getNextSibling())
        written = archive->writeObject(child, true);
    return written && archive->writeText(title);
}

// The entry holds the reference the archive hands over with its object. An
// object of a class the tree's owner does not allow fails the entry.
bool GTreeEntry::readFrom(FArchive* archive) {
    const int version = archive->getVersion();
    if (version < 1) return false;
    const char* expectedClass = GTree::getEntryObjectClassWhileReading();
    {
        const GTree::EntryObjectClassScope insideObject(nullptr);
        object = archive->readObject(expectedClass, true);
    }
    if (object == nullptr && expectedClass && archive->getError() != 0) return false;
    flags = object ? releasesObjectFlag : 0;
    std::uint16_t stored = 0;
    if (!archive->getStream()->readUInt16(stored)) return false;
    flags = static_cast<std::uint16_t>((stored & ~releasesObjectFlag) | flags);
    const bool childrenRead = version == 1 ? readChildList(archive) : readChildren(archive);
    if (!childrenRead || !archive->readText(title)) return false;
    if (flags & filledFlag) {
        releaseChildren();
        flags &= ~expandedFlag;
    }
    return true;
}

// The count is bounded by the bytes left, so that a damaged count cannot
// send the reader on.
bool GTreeEntry::readChildren(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 0) return false;
    const std::int64_t remaining = stream->remaining();
    if (remaining < 0 || count > remaining / minimumChildBytes) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        CmObject* child = archive->readObject("GTreeEntry", true);
        if (child) {
            takeChild(static_cast<GTreeEntry*>(child));
        } else if (archive->getError() != 0) {
            return false;
        }
    }
    return true;
}

bool GTreeEntry::readChildList(FArchive* archive) {
    CmObject* read = archive->readObject("CmIDLinkedList", false);
    if (!read) return archive->getError() == 0;
    auto* list = static_cast<CmIDLinkedList*>(read);
    while (CmIDLink* link = list->removeFirst()) {
        if (auto* child = dynamic_cast<GTreeEntry*>(link)) {
            takeChild(child);
        } else {
            link->release();
        }
    }
    list->release();
    return true;
}
