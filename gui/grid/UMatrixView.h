#pragma once

// The grid and list view: a scroll view whose content is a cell area of
// rows and columns. It knows geometry, selection and navigation; the data
// (what a cell shows, what a click does) comes from its data source. The
// columns come from a shared column list, the row heights from a row scale.

#include "collect/CmBitSet.h"
#include "gui/views/UScrollView.h"

#include <cstdint>

class UColumnList;
class UMatrixClient;
class UMatrixDef;
class UScale;

class UMatrixView : public UScrollView {
    TARVEX_CLASS(UMatrixView)

    // Style flags of the view's own, above the scroll view's.
    static constexpr std::uint32_t verticalLines { 0x00080 };
    static constexpr std::uint32_t horizontalLines { 0x00100 };
    static constexpr std::uint32_t rowListMode { 0x00200 };
    static constexpr std::uint32_t singleSelection { 0x00400 };
    static constexpr std::uint32_t keepSelection { 0x00800 };
    static constexpr std::uint32_t sourceSelection { 0x01000 };
    static constexpr std::uint32_t plainClickSelectsOne { 0x02000 };
    static constexpr std::uint32_t cellMode { 0x04000 };
    static constexpr std::uint32_t acceptsDrops { 0x08000 };
    static constexpr std::uint32_t dialogKeys { 0x10000 };
    static constexpr std::uint32_t typeAhead { 0x20000 };
    static constexpr std::uint32_t clickKeepsSelection { 0x40000 };
    // Read by the data source alone: a press on a row may drag its item out (the finder's).
    static constexpr std::uint32_t sourceDrags { 0x80000 };
    // Scheme metric of the row height; the column a view without a list gets.
    static constexpr int rowHeightMetric { 7 };
    static constexpr int defaultColumnWidth { 100 };
    static constexpr int initialCellAreaHeight { 100 };
    static constexpr FChangeMessage selectionChanged { 1 };

    UMatrixView() = default;
    // Owns the data source; without a list, one of a single 100-pixel column.
    UMatrixView(const URect& frame, std::uint32_t style, UMatrixDef* def, UColumnList* list);
    ~UMatrixView() override;

    // Scroll values scroll and reach the data source; the column list
    // resizes the cell area and reaches it.
    void update(CmObject* sender, FChangeMessage message) override;
    bool layoutSubviews(const URect& oldClientRect) override;

    virtual int getColumnCount() const;
    virtual void setRowCount(int count);
    virtual int getRowCount() const { return rowCount; }
    virtual void setRowHeight(int pixels);
    virtual int getRowHeight() const;
    virtual bool isRowSelected(int row) const;
    virtual void selectRow(int row);
    virtual void deselectRow(int row);
    virtual void selectAll();
    virtual void deselectAll();
    virtual void scrollCellIntoView(int column, int row);
    virtual void redrawRow(int row);
    virtual UScale* getRowScale() const { return rowScale; }
    virtual void setRowScale(UScale* scale);
    // The old data source is not deleted.
    virtual void setDef(UMatrixDef* newDef);
    // The cell area's frame for the columns and rows there are.
    virtual void computeContentFrame(URect& out) const;

    // Null is ignored.
    void setColumnList(UColumnList* list);
    UColumnList* getColumnList() const { return columnList; }
    void setEditControl(UView* control);
    UView* getEditControl() const;
    int getCurrentRow() const;
    int getCurrentColumn() const;
    bool getCellRect(int columnPosition, int row, URect& out) const;
    // The client width less a vertical bar.
    int getVisibleWidth() const;
    UMatrixDef* getDef() const { return def; }
    UMatrixClient* getCellArea() const { return cellArea; }
    bool isDragSelecting() const { return dragSelecting; }
    void setDragSelecting(bool on) { dragSelecting = on; }
    const CmBitSet& getSelection() const { return selection; }
    int getSelectedCount() const { return selectedCount; }

private:
    void setBit(int row, bool on);
    void resizeCellArea(bool always);

    UScale* rowScale { nullptr };
    int rowCount { 0 };
    bool dragSelecting { false };
    UMatrixDef* def { nullptr };
    UColumnList* columnList { nullptr };
    CmBitSet selection;
    // How many bits of the selection are set: an empty selection is known
    // without reading it.
    int selectedCount { 0 };
    UMatrixClient* cellArea { nullptr };
};
