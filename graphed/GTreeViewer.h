#pragma once

// The hierarchical tree viewer: the tree as indented rows with expand marks,
// dotted connectors, folder icons and titles, optionally in columns, inside
// the scroll view of a GTreeView. It keeps the folder it shows, which a paired
// folder viewer lists.

#include "graphed/GTreeViewerBase.h"

class GTreeViewer : public GTreeViewerBase {
    TARVEX_CLASS(GTreeViewer)

    // Options of the owner (the low bits; the others are viewer flags).
    static constexpr std::uint32_t foldersOnlyOption { 0x001 };
    static constexpr std::uint32_t rootHiddenOption { 0x002 };
    static constexpr std::uint32_t headerOption { 0x004 };
    static constexpr std::uint32_t expandedOption { 0x008 };
    static constexpr std::uint32_t viewerFlagOptions { 0xFF0 };
    // Geometry in pixels.
    static constexpr int firstRowTop { 6 };
    static constexpr int indent { 25 };
    static constexpr int leftMargin { 6 };
    static constexpr int hiddenRootTop { -12 };
    static constexpr int markSize { 9 };
    static constexpr int markGrab { 2 };
    // The rows' dots keep one phase: lines start on even y.
    static constexpr int connectorDash { 10 };
    // Rows are drawn until one lies this far below the update area.
    static constexpr int drawSlack { 36 };

    GTreeViewer() = default;
    GTreeViewer(const URect& frame, GTreeInformer* informer, std::uint32_t options);

    // The kinds' operations.
    GTreeEntry* getDropTarget() override;
    bool selectParentFolder() override;
    bool getContentSize(URect& out) override;
    std::unique_ptr<GTreeIterator> createRowIterator() const override;
    bool getRowRect(GTreeRow& row, URect& out) override;
    int getRowCount() const override;
    int rowTop(int row) const override { return row * rowHeight + firstRowTop; }
    int rowAt(int y) const override { return y < firstRowTop ? -1 : (y - firstRowTop) / rowHeight; }
    void activate() override;
    void horizontalKey(bool left) override;
    void redrawRow(GTreeRow& row, bool background, bool plain) override;
    void selectRow(GTreeRow& row, const URect& rect, bool exclusive) override;
    void deselectRow(GTreeRow& row, const URect& rect) override;
    void selectAll(bool select) override;

    bool drawSubviews(const URect& updateRect) override;
    bool mouseDown(const UPoint& point) override;

    // Opens the folder from a folder viewer: its ancestors expand, the old one's collapse.
    void showFolder(GTreeEntry* entry);
    GTreeEntry* getShownFolder() const { return shown; }
    // The 9 x 9 box of an entry's expand mark at (x, y), right and bottom exclusive.
    static URect markBox(int x, int y);
    // The left edge of an entry at the depth.
    static int leftEdge(int depth) { return depth * indent + leftMargin; }
    // The rows under an expanded entry down to its last child's row.
    int rowsUnder(GTreeEntry* entry, bool leaveOutLast) const;
    bool isRootHidden() const { return !hasFlag(rootShownFlag); }
    std::uint32_t getOptions() const { return options; }

protected:
    void entryRefreshing(GTreeEntry* entry) override;
    void entryRefreshed(GTreeEntry* entry, FChangeMessage message) override;
    URect renameRect(GTreeEntry* entry, const URect& rowRect) override;

private:
    // A row counts as a row of this viewer.
    bool isRow(const GTreeEntry* entry) const;
    bool entryHasChildren(GTreeEntry* entry) const;
    void makeShown(GTreeEntry* entry);
    void toggle(GTreeRow& row);
    bool pressMark(GTreeRow& row, const UPoint& point);
    void pressRow(GTreeRow& row, const UPoint& point, bool wasSelected);
    void drawRow(UDrawPort& port, const URect& updateRect, GTreeRow& row, int top);
    void drawConnectors(UDrawPort& port, const URect& updateRect, GTreeEntry* entry, int depth, int top);
    void drawMark(UDrawPort& port, GTreeEntry* entry, int x, int top);
    void drawRowContent(UDrawPort& port, GTreeEntry* entry, int x, int top, bool plain);

    std::uint32_t options { 0 };
    GTreeEntry* shown { nullptr };
};
