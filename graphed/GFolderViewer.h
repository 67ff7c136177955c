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
    bool drawSubviews(const URect& updateRect) override;

    // Moves the cell focus: Tab (forward) or Shift+Tab, offering each cell
    // reached; every cell is visited at most once per walk. True when a cell took it.
    bool walkCells(bool forward, bool byRow);
    GTreeViewer* getTreeViewer() const { return treeViewer.get(); }

protected:
    void entryRefreshing(GTreeEntry*) override { }
    void entryRefreshed(GTreeEntry* entry, FChangeMessage message) override;
    URect renameRect(GTreeEntry* entry, const URect& rowRect) override;

private:
    // The column ids in view order; {0} without columns.
    std::vector<int> columnIds() const;
    bool offerCell(GTreeRow& row, int column);

    FSharedHolder<GTreeViewer> treeViewer;
};
