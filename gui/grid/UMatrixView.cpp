#include "gui/grid/UMatrixView.h"

#include "collect/FClass.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UColumnView.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UScale.h"
#include "gui/views/UScrollClient.h"
#include "gui/windows/UWindow.h"

#include <algorithm>
#include <bit>
#include <vector>

TARVEX_DEFINE_CLASS(UMatrixView, UScrollView, 0)

namespace {

// The set rows of a selection, found word by word.
std::vector<int> setRowsOf(const CmBitSet& bits) {
    std::vector<int> rows;
    const std::uint32_t* words = bits.getWords();
    for (int word = 0; word < bits.getWordCount(); ++word) {
        for (std::uint32_t rest = words[word]; rest != 0; rest &= rest - 1) {
            const int row = word * CmBitSet::bitsPerWord + std::countr_zero(rest);
            if (row < bits.getSize()) rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace

UMatrixView::UMatrixView(const URect& frame, std::uint32_t style, UMatrixDef* newDef, UColumnList* list)
    : UScrollView(frame, style, nullptr), columnList(list) {
    if (!columnList) {
        columnList = new UColumnList(0);
        columnList->addColumn(defaultColumnWidth, nullptr, -1, 0);
    } else {
        columnList->retain();
    }
    columnList->addDependent(this);
    updateClientRect();
    rowScale = new UScale;
    const UScheme* scheme = getScheme();
    if (scheme) rowScale->setDefaultSize(scheme->getMetric(rowHeightMetric));
    setDef(newDef);
    const int width = getVisibleWidth();
    cellArea = new UMatrixClient(URect(0, 0, std::max(columnList->getTotalWidth(), width), initialCellAreaHeight), this,
                                 style & typeAhead);
    setContentView(cellArea);
    if (!(style & (cellMode | rowListMode))) cellArea->setWantsFocus(false);
    if (style & cellMode) {
        cellArea->setCurrentColumn(0);
        cellArea->setCurrentRow(0);
    }
    if (style & headerFlag) {
        setStyleBits(headerFollowsFlag);
        auto* header = new UColumnView(URect(0, 0, getWidth(), headerHeight), columnList, this);
        setHeaderView(header);
    }
    URect content;
    computeContentFrame(content);
    cellArea->setFrame(content, true);
    updateScrollRanges();
}

UMatrixView::~UMatrixView() {
    if (def) def->destroy();
    def = nullptr;
    if (rowScale) rowScale->release();
    rowScale = nullptr;
    if (columnList) {
        columnList->removeDependent(this);
        columnList->release();
    }
    columnList = nullptr;
}

// ---- Rows ------------------------------------------------------------------------------

int UMatrixView::getColumnCount() const {
    return columnList ? columnList->getColumnCount() : 0;
}

int UMatrixView::getRowHeight() const {
    return rowScale->getDefaultSize();
}

void UMatrixView::setRowHeight(int pixels) {
    rowScale->setDefaultSize(pixels);
    // The cell area keeps its height in step with the rows.
    resizeCellArea(false);
    cellArea->invalidate();
}

void UMatrixView::setRowScale(UScale* scale) {
    if (!scale) return;
    scale->retain();
    rowScale->release();
    rowScale = scale;
}

void UMatrixView::setDef(UMatrixDef* newDef) {
    def = newDef;
    if (def) def->setView(this);
}

void UMatrixView::setRowCount(int count) {
    if (count < 0 || count == rowCount) return;
    int toSelect = -1;
    if ((getStyle() & keepSelection) && count > 0) {
        if (rowCount == 0) {
            toSelect = 0;
        } else if (count < rowCount) {
            if (getStyle() & sourceSelection) {
                toSelect = 0;
            } else if (selectedCount > 0 && selection.firstSet() >= count) {
                toSelect = count - 1;
            }
        }
    }
    // Rows that go leave no bits behind that a later growth would bring back.
    for (int row : setRowsOf(selection)) {
        if (row >= count) selection.clear(row);
    }
    rowCount = count;
    selection.resize(count);
    selectedCount = selection.countSet();
    if (toSelect >= 0) selectRow(toSelect);
    resizeCellArea(true);
    getClipView()->invalidate();
    deferChanged(selectionChanged);
}

bool UMatrixView::isRowSelected(int row) const {
    if (row < 0) return false;
    if (getStyle() & sourceSelection) return def && def->isRowSelected(row);
    return selection.test(row);
}

void UMatrixView::setBit(int row, bool on) {
    if (selection.test(row) == on) return;
    if (on) {
        selection.set(row);
        ++selectedCount;
    } else {
        selection.clear(row);
        --selectedCount;
    }
}

void UMatrixView::selectRow(int row) {
    if (row < 0) return;
    if (getStyle() & singleSelection) deselectAll();
    if (!(getStyle() & sourceSelection)) {
        if (selectedCount == 0) cellArea->setAnchorRow(row);
        setBit(row, true);
    }
    if (def) def->rowSelected(row);
    if (cellArea->getCurrentRow() == -1) cellArea->setCurrentRow(row);
    cellArea->redrawRow(row);
    deferChanged(selectionChanged);
}

void UMatrixView::deselectRow(int row) {
    if (row < 0) return;
    if (!(getStyle() & sourceSelection)) setBit(row, false);
    if (row == cellArea->getCurrentRow()) cellArea->setCurrentRow(-1);
    if (def) def->rowDeselected(row);
    cellArea->redrawRow(row);
    deferChanged(selectionChanged);
}

void UMatrixView::selectAll() {
    for (int row = 0; row < rowCount; ++row) {
        if (!isRowSelected(row)) selectRow(row);
    }
}

void UMatrixView::deselectAll() {
    if (getStyle() & sourceSelection) {
        for (int row = 0; row < rowCount; ++row) {
            if (isRowSelected(row)) deselectRow(row);
        }
    } else {
        for (int row : setRowsOf(selection)) deselectRow(row);
    }
    const int current = cellArea->getCurrentRow();
    if (current != -1) {
        cellArea->setCurrentRow(-1);
        cellArea->redrawRow(current);
    }
}

void UMatrixView::scrollCellIntoView(int column, int row) {
    cellArea->scrollCellIntoView(column, row);
}

void UMatrixView::redrawRow(int row) {
    if (row >= 0) cellArea->redrawRow(row);
}

// ---- Geometry --------------------------------------------------------------------------

int UMatrixView::getVisibleWidth() const {
    return getWidth() - ((getStyle() & verticalBarFlag) ? getBarThickness() : 0);
}

void UMatrixView::computeContentFrame(URect& out) const {
    out = cellArea ? cellArea->getFrame() : URect();
    out.right = out.left + std::max(columnList ? columnList->getTotalWidth() : 0, getVisibleWidth());
    int bottomOfRows = 0;
    rowScale->getItemEnd(rowCount, bottomOfRows);
    int lowest = getHeight() - getRowHeight();
    if (getStyle() & horizontalBarFlag) lowest -= getBarThickness();
    if (getStyle() & headerFlag) lowest -= headerHeight;
    out.bottom = out.top + std::max(bottomOfRows, lowest);
}

// With always the frame is set even when its size stays.
void UMatrixView::resizeCellArea(bool always) {
    if (!cellArea) return;
    URect content;
    computeContentFrame(content);
    const URect& frame = cellArea->getFrame();
    if (!always && content.getWidth() == frame.getWidth() && content.getHeight() == frame.getHeight()) return;
    cellArea->setFrame(content, true);
    updateScrollRanges();
}

bool UMatrixView::layoutSubviews(const URect& oldClientRect) {
    UScrollView::layoutSubviews(oldClientRect);
    if (!cellArea) return true;
    URect content;
    computeContentFrame(content);
    const URect& frame = cellArea->getFrame();
    if (content.getWidth() == frame.getWidth() && content.getHeight() == frame.getHeight()) return true;
    cellArea->setFrame(content, true);
    updateScrollRanges();
    if (isInWindow()) getClipView()->redraw();
    return true;
}

void UMatrixView::update(CmObject* sender, FChangeMessage message) {
    if (sender != columnList) {
        UScrollView::update(sender, message);
        if (def) def->update(sender, message);
        return;
    }
    if (cellArea) {
        URect content;
        computeContentFrame(content);
        if (content.getWidth() != cellArea->getFrame().getWidth()) {
            cellArea->setFrame(content, true);
            updateScrollRanges();
        }
        cellArea->update(sender, message);
    }
}

void UMatrixView::setColumnList(UColumnList* list) {
    if (!list) return;
    list->retain();
    if (columnList) {
        columnList->removeDependent(this);
        columnList->release();
    }
    columnList = list;
    columnList->addDependent(this);
    update(columnList, UColumnList::listChanged);
    if (UView* header = getHeaderView(); header && header->isKindOf("UColumnView")) {
        static_cast<UColumnView*>(header)->setColumnList(list);
    }
}

// ---- The cell area's state -------------------------------------------------------------

void UMatrixView::setEditControl(UView* control) {
    cellArea->setEditControl(control);
}

UView* UMatrixView::getEditControl() const {
    return cellArea->getEditControl();
}

int UMatrixView::getCurrentRow() const {
    return cellArea->getCurrentRow();
}

int UMatrixView::getCurrentColumn() const {
    return cellArea->getCurrentColumn();
}

bool UMatrixView::getCellRect(int columnPosition, int row, URect& out) const {
    return cellArea->getCellRect(columnPosition, row, out);
}
