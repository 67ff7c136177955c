#pragma once

// A tree model: a hierarchy of entries under one root. With an informer
// attached the tree mirrors a model of the program lazily (an entry's
// children are asked for when it is opened) and asks the informer for
// titles, order and permission before entries of the model are removed,
// moved or dragged; without one it is a free-standing list of folders and
// objects that the user arranges. The tree sends no notifications:
// whoever changes it announces the change to its viewers.

#include "collect/FShared.h"
#include "storage/FNPath.h"

#include <cstdint>
#include <vector>

class CmContainer;
class CmLinkedList;
class CmText;
class GTreeEntry;
class GTreeInformer;

class GTree : public FShared {
    TARVEX_CLASS(GTree)

    // Tree flags.
    // A new entry takes over the caller's reference to its object.
    static constexpr std::uint32_t releaseObjectsFlag { 0x001 };
    // A new entry retains its object.
    static constexpr std::uint32_t retainObjectsFlag { 0x002 };
    // New entries keep their children sorted.
    static constexpr std::uint32_t sortedFlag { 0x004 };
    // The structure changed since the tree was stored or read.
    static constexpr std::uint32_t changedFlag { 0x100 };
    static constexpr std::int16_t storedVersion { 2 };
    // Folder paths are shown as the system writes file paths.
    static constexpr char pathSeparator { FNPath::separator };

    // A test of entries, for collectEntries.
    class EntryTest {
    public:
        EntryTest() = default;
        EntryTest(const EntryTest&) = default;
        EntryTest& operator=(const EntryTest&) = default;
        virtual ~EntryTest() = default;
        virtual bool accept(GTreeEntry* entry) = 0;
    };

    // While it lives, the entries of trees read on this thread take objects
    // of this class only (null: any class), and an object of another class is
    // refused before it is made. The owner of a stored tree sets it around the
    // tree's read; objects read inside an entry's object are not bound by it.
    class EntryObjectClassScope {
    public:
        explicit EntryObjectClassScope(const char* className);
        EntryObjectClassScope(const EntryObjectClassScope&) = delete;
        EntryObjectClassScope& operator=(const EntryObjectClassScope&) = delete;
        ~EntryObjectClassScope();

    private:
        const char* previous { nullptr };
    };

    // No title, no object, no flags.
    GTree();
    GTree(const char* title, CmObject* object, std::uint32_t flags);
    GTree(const GTree&) = delete;
    GTree& operator=(const GTree&) = delete;
    ~GTree() override;

    CmObject* clone() const override { return nullptr; }
    // The root entry (none when the informer fills it), then the flags.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Whether the entry has (folder) children, filling it when needed; the
    // informer's hint answers first when it can.
    virtual bool hasChildren(GTreeEntry* entry, bool foldersOnly);

    // Fields.
    GTreeEntry* getRoot() const { return root; }
    std::uint32_t getFlags() const { return flags; }
    bool hasFlag(std::uint32_t bit) const { return flags & bit; }
    bool isChanged() const { return flags & changedFlag; }
    void markChanged() { flags |= changedFlag; }
    void clearChanged() { flags &= ~changedFlag; }
    GTreeInformer* getInformer() const { return informer; }
    // The class of the innermost EntryObjectClassScope on this thread.
    static const char* getEntryObjectClassWhileReading();
    // Set by the informer as it attaches and detaches; not retained.
    void setInformer(GTreeInformer* newInformer) { informer = newInformer; }

    // The root.
    void setRootObject(CmObject* object);
    void resetRoot();

    // Titles: an entry's own title, else the informer's title of its
    // object; false when there is none.
    bool getTitle(const GTreeEntry* entry, CmText& title) const;
    // The titles from the root down, joined with backslashes.
    bool getPathText(const GTreeEntry* entry, CmText& path) const;

    // Finding, whole tree from the root: by isEqual, or the very object.
    GTreeEntry* findEntry(const CmObject* object) const;
    GTreeEntry* findEntryForObject(const CmObject* object) const;
    GTreeEntry* findParentEntry(const CmObject* object) const;
    bool containsObject(const CmObject* object) const;
    bool collectEntries(EntryTest& test, CmContainer& found) const;
    // Walks in an iterator mode (GTreeIterator).
    int countEntries(int mode) const;
    CmObject* getObjectAt(int index, int mode) const;
    int indexOfEntry(const GTreeEntry* entry, int mode) const;
    int indexOfObject(const CmObject* object, int mode) const;

    // Adding: null or false when the entry could not go in.
    GTreeEntry* addFolder(GTreeEntry* parent, const char* title);
    GTreeEntry* addEntry(GTreeEntry* parent, CmObject* object, const char* title);
    // Takes over the caller's reference, also when it fails.
    bool insertEntry(GTreeEntry* parent, GTreeEntry* entry);
    // Puts the objects into the model under the entry's object through the
    // informer, then adds an entry for each.
    bool insertObjects(GTreeEntry* entry, CmLinkedList& objects);

    // Removing: never the root; the informer may refuse for model objects.
    bool removeEntry(GTreeEntry* entry);
    bool removeEntryFor(const CmObject* object);
    bool removeEntryForObject(const CmObject* object);
    // Entries of one parent only.
    bool removeEntries(const std::vector<GTreeEntry*>& entries);

    // Moving and dragging.
    bool canMove(const GTreeEntry* entry, const GTreeEntry* target) const;
    // Never into the entry itself or below it.
    bool moveEntry(GTreeEntry* entry, GTreeEntry* target);
    // Entries of one parent only.
    bool moveEntries(const std::vector<GTreeEntry*>& entries, GTreeEntry* target);
    bool canDrag(const GTreeEntry* entry, bool nested) const;
    bool canDrop(const GTreeEntry* entry, CmObject* data) const;

    // Filling from the informer, expanding and refreshing.
    // True when the entry has children the informer made.
    bool fillChildren(GTreeEntry* entry);
    void fillAll();
    // Expanding an entry that stays without children fails.
    bool setExpanded(GTreeEntry* entry, bool expand);
    // Collapsing leaves the root expanded.
    bool setAllExpanded(bool expand);
    bool setShown(GTreeEntry* entry, bool shown);
    // The informer fills the entry anew.
    bool refreshEntry(GTreeEntry* entry);
    // Every entry mirrored from the model goes, its parent collapsed.
    void dropFilledChildren();

    // Order.
    // Every entry takes the root's sort state and sorts its children.
    void sortAll();
    // Negative when a goes first: object entries before plain folders,
    // folders among objects first, fixed folders before movable ones; then
    // the informer's order or the titles, reversed for a descending parent.
    static int compareEntries(const GTree* tree, const GTreeEntry* a, const GTreeEntry* b);
    // The entries selected in the informer's viewers, in tree order, each once.
    bool collectSelectedEntries(CmContainer& found);

private:
    // The informer agrees to take the entry's object from its parent's.
    bool informerRemoves(const GTreeEntry* entry);
    // Takes the entry from its parent into the target (back again when refused).
    bool relink(GTreeEntry* entry, GTreeEntry* target);
    void clearFolderFlagIfChildless(GTreeEntry* entry) const;
    // Calls the function on every entry of a whole-tree walk, taking the next
    // step only after it, so that it may fill or empty the entry.
    template <class Function>
    void forEachEntry(Function function);

    GTreeEntry* root { nullptr };
    GTreeInformer* informer { nullptr };
    // Storing clears the changed mark, in a writeTo that is const.
    mutable std::uint32_t flags { 0 };
};
