#pragma once

// One entry of a tree model: an object of the program it stands for, or a
// plain folder with a title of its own, with its children in display order.
// An entry is its own link in its parent's list and counts its own
// references; the list owns the children.

#include "collect/CmIDLink.h"
#include "collect/CmText.h"

#include <cstdint>
#include <memory>

class CmIDLinkedList;
class GTree;

class GTreeEntry : public CmIDLink {
    TARVEX_CLASS(GTreeEntry)

    // Entry flags.
    static constexpr std::uint16_t releasesObjectFlag { 0x001 };
    static constexpr std::uint16_t sortedFlag { 0x002 };
    // The folder a folder viewer shows.
    static constexpr std::uint16_t shownFlag { 0x008 };
    static constexpr std::uint16_t expandedFlag { 0x010 };
    // The user may drag, move or remove it.
    static constexpr std::uint16_t movableFlag { 0x020 };
    // Entries may be dropped or moved into it.
    static constexpr std::uint16_t acceptsFlag { 0x040 };
    // The children mirror the model; they are not stored.
    static constexpr std::uint16_t filledFlag { 0x100 };
    static constexpr std::uint16_t mayHaveChildrenFlag { 0x200 };
    // Set by the informer while it tells its viewers of a re-sort or a refresh.
    static constexpr std::uint16_t resortedFlag { 0x400 };
    static constexpr std::uint16_t refreshingFlag { 0x800 };
    static constexpr std::uint16_t newEntryFlags { mayHaveChildrenFlag | acceptsFlag | movableFlag };
    // Not yet counted.
    static constexpr int uncountedRows { -1 };

    // An empty entry (the archive's).
    GTreeEntry() = default;
    // Flags from the tree's options; with the retain-objects option the
    // object is retained.
    GTreeEntry(GTree* tree, const char* title, GTreeEntry* parent, CmObject* object);
    GTreeEntry(const GTreeEntry&) = delete;
    GTreeEntry& operator=(const GTreeEntry&) = delete;
    // Releases its object when it owns it, and its children.
    ~GTreeEntry() override;

    CmObject* clone() const override { return nullptr; }
    // The same entry, or one that stands for the same object.
    bool isEqual(const CmObject* other) const override;
    // The entry's own count; the release that takes it to 0 deletes it.
    int release() override;
    void retain() override { ++refCount; }
    int getRefCount() const override { return refCount; }
    // Object, flags, children and title; filled children are not stored.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Fields.
    CmObject* getObject() const { return object; }
    GTreeEntry* getParent() const { return parent; }
    void setParent(GTreeEntry* newParent) { parent = newParent; }
    std::uint16_t getFlags() const { return flags; }
    bool hasFlag(std::uint16_t bit) const { return flags & bit; }
    void setFlag(std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    int getRowCount() const { return rowCount; }
    void setRowCount(int rows) { rowCount = rows; }
    // The row count of the entry and of all its ancestors is to be counted again.
    void resetRowCounts();
    // Null when the entry has an object; else its title.
    const CmText* getOwnTitle() const;
    // False when the entry has an object.
    bool setOwnTitle(const char* text);
    GTreeEntry* getNextSibling() const { return static_cast<GTreeEntry*>(getNext()); }
    GTreeEntry* getPreviousSibling() const { return static_cast<GTreeEntry*>(getPrevious()); }

    // Children.
    GTreeEntry* getFirstChild() const;
    GTreeEntry* getLastChild() const;
    GTreeEntry* getChildAt(int index) const;
    bool hasChildren() const { return getFirstChild() != nullptr; }
    // No object, or children, or may have children.
    bool isFolder() const;
    bool isLastChild() const { return getNext() == nullptr; }
    int countChildren(bool deep) const;
    int countObjectChildren(bool deep) const;
    int countFolderChildren(bool deep) const;
    // 0 for the root.
    int getDepth() const;
    // Objects compared with isEqual.
    bool containsObject(const CmObject* probe, bool deep) const;
    bool containsEntry(const GTreeEntry* entry, bool deep) const;
    // The direct child for the very object.
    GTreeEntry* findChildForObject(const CmObject* probe) const;
    // The work of GTree::addEntry; null when the list refuses the entry.
    GTreeEntry* addChild(GTree* tree, const char* title, CmObject* child);
    // Takes over the caller's reference; in sort order when the entry is sorted.
    bool adoptChild(GTree* tree, GTreeEntry* child);
    // Unlinks and releases the child; false when it is not a child.
    bool removeChild(GTreeEntry* child);
    // Releases every child; the entry is no longer filled.
    void releaseChildren();

    // Sorting.
    // Into the children: after every child that does not sort after it.
    bool insertSorted(GTree* tree, GTreeEntry* child);
    void sortChildren(GTree* tree);
    // Takes the child out and puts it back in sort order.
    void resortChild(GTree* tree, GTreeEntry* child);
    // Negates the sort state and reverses the children.
    void reverseChildren();
    // 0 none; n > 0 ascending by column n - 1; n < 0 descending by column -n - 1.
    void setSortState(std::int16_t state) { sortState = state; }
    int getSortState() const { return sortState; }
    // -1 when none.
    int getSortColumn() const { return (sortState < 0 ? -sortState : sortState) - 1; }

private:
    CmIDLinkedList& childList();
    // Reads the children of the stored form's version; false on an archive error.
    bool readChildren(FArchive* archive);
    bool readChildList(FArchive* archive);
    void takeChild(GTreeEntry* child);

    CmObject* object { nullptr };
    std::unique_ptr<CmIDLinkedList> children;
    GTreeEntry* parent { nullptr };
    int rowCount { uncountedRows };
    CmText title;
    std::uint16_t flags { 0 };
    int refCount { 1 };
    int sortState { 0 };
};
