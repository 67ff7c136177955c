#pragma once

// The base of every informer: the object that binds a tree model to the
// program's model behind its entries and answers the tree's and the
// viewers' questions (titles, children, order, permissions). A window that
// shows some model as a tree derives an informer, attaches it to a tree and
// overrides the questions it needs; the base answers every one with its
// default.

#include "collect/FShared.h"
#include "graphed/GTreeStyle.h"

#include <cstdint>
#include <vector>

class CmContainer;
class CmLinkedList;
class CmText;
class GTree;
class GTreeEntry;
class GTreeInformerView;
class GTreeViewerBase;
class UColumnList;
class UDrawPort;
class URect;
class UValue;
class UBitmap;
class UWindow;

class GTreeInformer : public FShared {
    TARVEX_CLASS(GTreeInformer)

    // Informer flags.
    static constexpr std::int32_t noRenameFlag { 0x1 };
    static constexpr std::int32_t noMovesFlag { 0x2 };
    static constexpr std::int32_t noCellClicksFlag { 0x4 };
    static constexpr std::int32_t copyFlag { 0x8 };
    static constexpr std::int32_t mixedSelectionFlag { 0x10 };

    // Unattached, flags 0.
    GTreeInformer() = default;
    // Attaches to the tree (retained) when one is given.
    GTreeInformer(GTree* tree, std::int32_t flags);
    GTreeInformer(const GTreeInformer&) = delete;
    GTreeInformer& operator=(const GTreeInformer&) = delete;
    // Detaches: the tree keeps only entries of its own.
    ~GTreeInformer() override;

    CmObject* clone() const override { return nullptr; }

    // The tree's questions.
    // A model's name (empty without one); false for any other object.
    virtual bool getTitle(CmObject* object, CmText& title) const;
    // A new entry for the object keeps "may have children" only when true.
    virtual bool mayHaveChildren(CmObject*) { return false; }
    // Walks that show only visible entries skip the others.
    virtual bool isVisible(GTreeEntry*) { return true; }
    // The object's children in display order; invertSort asks for the
    // tree's sort option reversed. False: the object has none to give.
    virtual bool listChildren(CmObject*, CmLinkedList&, bool& /*invertSort*/) { return false; }
    // 0 or 1 without filling; -1 when the informer cannot tell.
    virtual int hasChildrenHint(CmObject*, bool /*foldersOnly*/) { return -1; }
    // Puts dropped objects into the model under a filled folder.
    virtual bool insertObjects(CmLinkedList&, GTreeEntry*) { return false; }
    // Permission and change of the model before entries of its objects go or move.
    virtual bool removeObjects(CmLinkedList&, CmObject* /*parentObject*/) { return true; }
    virtual bool moveObjects(CmLinkedList&, CmObject* /*oldParent*/, CmObject* /*newParent*/) { return true; }
    // Drop and move targets: the dragged object (or entry) onto the target's object (or entry).
    virtual bool canAccept(CmObject*, CmObject*) { return true; }
    // nested: asked for a descendant of the dragged entry.
    virtual bool canDrag(CmObject*, bool /*nested*/) { return true; }
    // The order of two object entries: their models' names, letters without case.
    virtual int compareEntries(GTreeEntry* a, GTreeEntry* b);

    // The viewers' questions.
    // The object of a new entry made under the entry; null for a plain folder.
    virtual CmObject* newEntryObject(GTreeEntry*) { return nullptr; }
    // Objects dropped onto an entry; false leaves them to the viewer.
    virtual bool dropOnEntry(CmContainer&, GTreeEntry*) { return false; }
    // 0: the viewer removes the entries; 1: the informer did; other: the viewer stops.
    virtual int deleteEntries(CmLinkedList&) { return 0; }
    // The dropped objects the viewer inserts: all of them.
    virtual bool collectDroppedObjects(const CmContainer& source, CmContainer& destination);
    virtual bool canRemoveObject(CmObject*, bool) { return true; }
    virtual bool canRename(CmObject*) { return true; }
    // A model's own icon; false when none was set.
    virtual bool getIcon(CmObject* object, bool open, UBitmap*& bitmap);
    // The icon of an entry without object; false: the style's folder icons.
    virtual bool getFolderIcon(GTreeEntry*, bool /*open*/, UBitmap*& /*bitmap*/) { return false; }
    // Fills a viewer's columns (entry null: the header of a tree viewer); false: no columns.
    virtual bool getColumns(GTreeEntry*, UColumnList&, bool /*forFolderViewer*/) { return false; }
    // Draws one cell of a column; false leaves the title cell (id 0) to the viewer.
    virtual bool drawCell(GTreeEntry*, UDrawPort&, const URect&, int /*columnId*/) { return false; }
    // The width drawCell needs to show the cell's text whole; 0 when it draws no text (the
    // title cell is then the viewer's).
    virtual int cellTextWidth(GTreeEntry*, int /*columnId*/) const { return 0; }
    // A cell was clicked (doubleClick 1) or reached by keyboard (2); true: taken.
    virtual bool clickCell(GTreeEntry*, const URect&, int /*columnId*/, GTreeViewerBase*, int /*doubleClick*/) {
        return false;
    }
    // Renames the object of an entry; false refuses.
    virtual bool renameObject(GTreeEntry*, const char*) { return false; }
    // A cell edit ended with the value.
    virtual bool setCellValue(GTreeEntry*, int /*columnId*/, UValue*, const URect&) { return false; }

    // Support.
    // The entries (or, with objects, the selected non-entry objects) of the
    // viewers' selections, each once; only one viewer's when given. True
    // when the result grew.
    bool collectSelection(CmContainer& result, bool objects, GTreeInformerView* onlyView);
    // Tells the viewers that an entry (or the entry of an object) changed,
    // re-sorting or refreshing it first; with repaint the window is painted
    // once afterwards. False when the object has no entry.
    bool entryChanged(CmObject* entryOrObject, bool repaint, bool refresh);

    // Viewers, not owned.
    void addView(GTreeInformerView* view);
    void removeView(GTreeInformerView* view);
    int getViewCount() const { return static_cast<int>(views.size()); }
    // Null outside the viewers.
    GTreeInformerView* getView(int index) const;

    GTree* getTree() const { return tree; }
    std::int32_t getFlags() const { return flags; }
    void setFlags(std::int32_t newFlags) { flags = newFlags; }
    // The entry under a drag in progress, shared by the viewers.
    GTreeEntry* getDropTarget() const { return dropTarget; }
    void setDropTarget(GTreeEntry* entry) { dropTarget = entry; }
    GTreeStyle& getStyle() { return style; }
    const GTreeStyle& getStyle() const { return style; }

private:
    GTreeEntry* findEntryOf(CmObject* entryOrObject) const;
    // Puts the entry back in order among its sorted siblings.
    void resortAmongSiblings(GTreeEntry* entry);
    // Tells every viewer; answers the window it deferred, painting afterwards.
    UWindow* tellViews(GTreeEntry* entry, FChangeMessage message, bool repaint, bool& wasDeferred);

    GTree* tree { nullptr };
    GTreeEntry* dropTarget { nullptr };
    std::int32_t flags { 0 };
    std::vector<GTreeInformerView*> views;
    GTreeStyle style;
};
