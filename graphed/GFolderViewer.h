#pragma once

// The folder viewer: the children of the folder its paired tree viewer shows,
// as a flat list of rows with optional columns, with spreadsheet-like moves
// between cells while a cell is edited.

#include "collect/FSharedHolder.h"
#include "graphed/GTreeViewerBase.h"

class GTreeViewer;

class GFolderViewer : public GTreeViewerBase {
    TARVEX_CLASS(GFolderViewer)

    static constexpr int titleInset { 6 };
    static constexpr int titleExtra { 14 };
    // Without columns the informer may draw more this far right of the title.
    static constexpr int titleAfter { 11 };

    GFolderViewer() = default;
    // Follows the tree viewer (retained) and shows what it shows.
    GFolderViewer(const URect& frame, GTreeViewer* treeViewer);
    ~GFolderViewer() override;

    GTreeEntry* getShownFolder() const;
    void openFolder(GTreeEntry* entry);

    GTreeEntry* getDropTarget() override;
    bool selectParentFolder() override;
    bool getContentSize(URect& out) override;
    std::unique_ptr<GTreeIterator> createRowIterator() const override;
    bool getRowRect(GTreeRow& row, URect& out) override;
    int getRowCount() const override;
    int rowTop(int row) const override { return row * rowHeight; }
    int rowAt(int y) const override { return y < 0 ? -1 : y / rowHeight; }
    void activate() override;
    void horizontalKey(bool left) override;
    void redrawRow(GTreeRow& row, bool background, bool plain) override;
    void selectRow(GTreeRow& row, const URect& rect, bool exclusive) override;
    void deselectRow(GTreeRow& row, const URect& rect) override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool keyDown(const UKeyCode& key) override;
    bool mouseDown(const UPoint& point) override;
    bool drawSubviews(const URect& updateRect) override;

    // Moves the cell focus: Tab (forward) or Shift+Tab, offering each cell
    // reached; every cell is visited at most once per walk. True when a cell took it.
    bool walkCells(bool forward, bool byRow);
    // Widens each visible column that cuts the text of one of the shown rows, to at most
    // widest pixels; a column wider than its texts keeps its width. True when one was widened.
    bool widenColumnsToFit(int widest);
    GTreeViewer* getTreeViewer() const { return treeViewer.get(); }
    // The rectangle a cell's edit covers: the column's slice of the row, in the
    // title column (id 0) from after the icon; the row rectangle without columns.
    URect cellRect(GTreeRow& row, int column);

protected:
    void entryRefreshing(GTreeEntry*) override { }
    void entryRefreshed(GTreeEntry* entry, FChangeMessage message) override;
    URect renameRect(GTreeEntry* entry, const URect& rowRect) override;
    bool sizesTitleColumn() const override { return false; }

private:
    // The column ids in view order; {0} without columns.
    std::vector<int> columnIds() const;
    bool offerCell(GTreeRow& row, int column);
    void drawRow(UDrawPort& port, GTreeEntry* entry, int top);
    void drawColumnCell(UDrawPort& port, GTreeEntry* entry, const URect& slice, int column, bool selected);
    void drawRowWithoutColumns(UDrawPort& port, GTreeEntry* entry, const URect& band, bool selected);
    bool hasKeyboardFocus();
    // Where a press may grab the row: the icon while renaming is allowed, else
    // the row rectangle; the whole viewer under the row-wide flag.
    URect grabArea(GTreeEntry* entry, const URect& rowRect) const;
    // The press went to a cell of the row: the informer's, a rename, or a folder opened.
    void pressCell(GTreeRow& row, const UPoint& point, bool inGrab, bool wasSelected);
    // A header click sorts the shown folder alone; false when the change was no header click.
    bool sortShownFolderByHeader();

    FSharedHolder<GTreeViewer> treeViewer;
};
