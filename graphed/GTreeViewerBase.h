#pragma once

// The common machinery of the views that show a tree through its informer:
// the selection of entries, the focus entry, drawing an entry's icon and
// title, keys, selection by mouse, type-ahead, columns with sortable headers,
// renaming and cell edits in place, the Edit actions, new folders, and drags
// out and drops in. The kinds (hierarchical viewer, folder viewer) give the
// row geometry and what a row is.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "graphed/GTree.h"
#include "graphed/GTreeInformerView.h"
#include "graphed/GTreeRow.h"
#include "graphed/GViewer.h"
#include "gui/geometry/URect.h"
#include "gui/views/UKeySelector.h"
#include "gui/views/UKeySelectorSource.h"

#include <cstdint>
#include <memory>
#include <vector>

class CmLinkedList;
class GAction;
class GActionProcessorBase;
class GTree;
class GTreeEntry;
class GTreeInformer;
class GTreeIterator;
class GTreeSelection;
class UColumnList;
class UDrawPort;
class UKeySelector;
class UTextEdit;
class UValue;

class GTreeViewerBase : public GViewer, public GTreeInformerView, public UKeySelectorSource {
    TARVEX_CLASS(GTreeViewerBase)

    // Viewer flags.
    static constexpr std::uint32_t allEntriesFlag { 0x0001 };
    static constexpr std::uint32_t rootShownFlag { 0x0002 };
    static constexpr std::uint32_t allExpandedFlag { 0x0008 };
    static constexpr std::uint32_t severalSelectedFlag { 0x0010 };
    static constexpr std::uint32_t noIconsFlag { 0x0020 };
    static constexpr std::uint32_t columnLinesFlag { 0x0040 };
    static constexpr std::uint32_t rubberBandFlag { 0x0080 };
    static constexpr std::uint32_t windowDefaultFlag { 0x0100 };
    static constexpr std::uint32_t typeAheadFlag { 0x0200 };
    static constexpr std::uint32_t noDragSelectFlag { 0x0400 };
    static constexpr std::uint32_t rowWidePressFlag { 0x0800 };
    static constexpr std::uint32_t endingEditFlag { 0x2000 };
    // Informer flags the viewers read.
    static constexpr std::int32_t noRenameFlag { 0x01 };
    static constexpr std::int32_t noMovesFlag { 0x02 };
    static constexpr std::int32_t noCellClicksFlag { 0x04 };
    static constexpr std::int32_t copyFlag { 0x08 };
    static constexpr std::int32_t mixedSelectionFlag { 0x10 };
    // Geometry shared by the kinds, in pixels.
    static constexpr int rowHeight { 18 };
    static constexpr int iconWidth { 20 };
    static constexpr int titlePadding { 8 };
    static constexpr int textMargin { 5 };
    static constexpr int minimumEditWidth { 60 };
    // Edit modes.
    static constexpr int renameMode { -1000 };
    static constexpr int noEditMode { -1 };
    // Tags of edit controls count down from -1000 and wrap at -10000.
    static constexpr std::int32_t firstEditTag { -1000 };
    static constexpr std::int32_t lastEditTag { -10000 };
    static constexpr const char* resetEditMessage { "ResetEditControl" };
    static constexpr const char* tagAttribute { "Tag" };
    static constexpr const char* newFolderTitle { "New Folder" };
    static constexpr const char* createFolderTitle { "Create Folder" };
    static constexpr const char* removeTitle { "Remove" };
    static constexpr const char* moveTitle { "Move" };
    static constexpr const char* insertTitle { "Insert" };
    static constexpr int listFlags { 3 };
    // The value a window default sends.
    static constexpr int windowDefaultTag { 1 };

    GTreeViewerBase() = default;
    // Binds the viewer to the informer (retained) and asks it for columns.
    GTreeViewerBase(const URect& frame, GTreeInformer* informer);
    ~GTreeViewerBase() override;
    GTreeViewerBase(const GTreeViewerBase&) = delete;
    GTreeViewerBase& operator=(const GTreeViewerBase&) = delete;

    // The kinds' operations.
    virtual bool selectAndReveal(GTreeRow row);
    virtual GTreeEntry* getDropTarget() = 0;
    virtual bool selectParentFolder() = 0;
    virtual bool redrawEntry(GTreeEntry* entry, bool background, bool plain);
    virtual bool drawSelection(bool selected);
    virtual void selectAll(bool select);
    virtual bool getContentSize(URect& out) = 0;
    virtual std::unique_ptr<GTreeIterator> createRowIterator() const = 0;
    virtual bool getRowRect(GTreeRow& row, URect& out) = 0;
    virtual int getRowCount() const = 0;
    virtual int rowTop(int row) const = 0;
    virtual int rowAt(int y) const = 0;
    virtual void activate() = 0;
    virtual void horizontalKey(bool) { }
    virtual void redrawRow(GTreeRow& row, bool background, bool plain) = 0;
    virtual void selectRow(GTreeRow& row, const URect& rect, bool exclusive) = 0;
    virtual void deselectRow(GTreeRow& row, const URect& rect) = 0;

    // Views and messages.
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool redrawRect(const URect& rect) override;
    bool mouseUp(const UPoint&) override { return true; }
    bool mouseExited(const UPoint&) override { return true; }
    bool mouseMoved(const UPoint&) override { return !editControl; }
    bool mouseEntered(const UPoint&) override { return !editControl; }
    bool keyDown(const UKeyCode& key) override;
    void focusGained() override;
    void focusLost() override;
    bool dragLeave(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;
    bool didAppear(UView* superview) override;
    GSelection* createSelection() override;
    bool getSelectionRect(GSelection*, URect& out) override;
    bool findDropTarget(const UPoint& point, UDragPack* pack) override;

    // What the informer asks of its viewers.
    GSelection* getSelection() override;
    UWindow* getViewWindow() const override { return getWindow(); }
    void entryUpdated(GTreeEntry* entry, FChangeMessage message) override;

    // Type-ahead.
    int getCurrentIndex() override;
    void selectIndex(int index) override;
    const char* getItemText(int index) override;

    // Rows.
    // Fills in the number or the entry, and the depth; false when not a row.
    bool resolveRow(GTreeRow& row) const;
    GTreeRow rowOf(GTreeEntry* entry) const;
    GTreeRow rowNumbered(int number) const;

    // Operations of the owner.
    bool setColumns(UColumnList* list);
    UColumnList* getColumns() const { return columns.get(); }
    void setTypeAhead(bool on);
    void setFocusEntry(GTreeEntry* entry);
    void selectEntries(const std::vector<GTreeEntry*>& entries);
    void expandAll(bool expand);
    bool selectMatching(GTree::EntryTest& test);
    void newFolder(GTreeEntry* parent);
    bool isRenameEnabled() const;
    void setRenameEnabled(bool on);
    bool isMoveEnabled() const;
    void setMoveEnabled(bool on);
    virtual bool updateScrollRange();

    // Editing in place.
    bool startRename(GTreeEntry* entry, const URect& rect);
    void beginEdit(UView* control, const URect& rect, int mode);
    void endEdit();
    bool isEditing() const { return static_cast<bool>(editControl); }
    UView* getEditControl() const { return editControl.get(); }

    // The Edit actions, also for tests and owners.
    bool deleteSelection();
    bool copySelection();

    // Fields.
    GTreeInformer* getInformer() const { return informer.get(); }
    GTree* getTree() const;
    GTreeSelection* getTreeSelection();
    std::uint32_t getFlags() const { return flags; }
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    bool hasFlag(std::uint32_t bit) const { return flags & bit; }
    GTreeEntry* getFocus() const { return focus; }
    void setFocusField(GTreeEntry* entry) { focus = entry; }
    int getEditColumn() const { return editColumn; }
    void setEditColumn(int id) { editColumn = id; }
    GTreeEntry* getEditEntry() const { return editEntry; }
    void setEditEntry(GTreeEntry* entry) { editEntry = entry; }
    int getEditMode() const { return editMode; }
    // The processor that performs this viewer's tree commands.
    GActionProcessorBase* commandProcessor() const;

protected:
    // Drawing an entry: icon, title, highlight and focus frame; answers the width used.
    int drawEntry(UDrawPort& port, const URect& rect, GTreeEntry* entry, bool plain, bool withFocus);
    // Only the entry's icon, at the rectangle's top left; answers its width.
    int drawEntryIcon(UDrawPort& port, const URect& rect, GTreeEntry* entry);
    int entryIconWidth(GTreeEntry* entry) const;
    int titleWidth(GTreeEntry* entry) const;
    void drawColumnLines(UDrawPort& port, const URect& updateRect);
    // The right edge of the title column (id 0), or -1.
    int titleColumnRight() const;
    // Selection by mouse; true when the mouse ended on another row or toggled.
    bool trackSelection(const UPoint& point);
    // A press on a movable entry: selected, and a drag when the mouse moves off.
    bool pressForDrag(GTreeRow& row, const UPoint& point);
    // Sends the window the value with tag 1.
    void sendWindowDefault();
    // The tree's entry changes go through the kinds.
    virtual void entryRefreshing(GTreeEntry* entry) = 0;
    virtual void entryRefreshed(GTreeEntry* entry, FChangeMessage message) = 0;
    // Whether the title column (id 0) takes the content's width; a kind whose
    // columns keep their layout's widths answers false.
    virtual bool sizesTitleColumn() const { return true; }
    // The rename rectangle of the kind.
    virtual URect renameRect(GTreeEntry* entry, const URect& rowRect) = 0;
    void emptySelection();
    bool isInWindow() const { return getWindow() != nullptr; }
    void announceDeferred() { deferChanged(1); }

private:
    int answerEditAction(GAction* action, bool query);
    int answerDelete(bool query);
    int answerCopy(bool query);
    bool moveFocusRow(const UKeyCode& key);
    bool moveSelectionEnd(const UKeyCode& key);
    void commitEdit(UValue* value);
    void giveFocusTo(UView* view);
    void columnsChanged();
    void collectDragged(UDragPack* pack, std::vector<CmObject*>& objects) const;
    bool acceptsAny(const std::vector<CmObject*>& objects, GTreeEntry* entry);
    void changeDropTarget(GTreeEntry* target);
    int dropMove(GTreeEntry* target);
    int dropInsert(GTreeEntry* target, UDragPack* pack);
    static std::int32_t nextEditTag();

    FSharedHolder<GTreeInformer> informer;
    std::uint32_t flags { 0 };
    FSharedHolder<UColumnList> columns;
    GTreeEntry* focus { nullptr };
    FSharedHolder<UView> editControl;
    GTreeEntry* editEntry { nullptr };
    int editColumn { 0 };
    URect editRect {};
    int editMode { noEditMode };
    std::int32_t editTag { 0 };
    std::unique_ptr<UKeySelector> keySelector;
    CmText itemText;
    bool inColumnChange { false };
};
