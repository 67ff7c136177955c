#include "gui/grid/UMatrixClient.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/grid/UScale.h"
#include "gui/values/UValue.h"
#include "gui/views/UKeySelector.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <memory>

TARVEX_DEFINE_CLASS(UMatrixClient, UView, 0)

namespace {

constexpr int selectionModifiers = UController::shiftBit | UController::controlBit;

bool isNavigationKey(int code) {
    switch (code) {
    case UKeyCode::codeTab:
    case UKeyCode::codeUp:
    case UKeyCode::codeDown:
    case UKeyCode::codePageUp:
    case UKeyCode::codePageDown:
    case UKeyCode::codeHome:
    case UKeyCode::codeEnd: return true;
    default: return false;
    }
}

// The position of a column id in the list's order; -1 when absent.
int listPositionOf(const UColumnList* list, int id) {
    int position = 0;
    for (auto it = list->getColumns().createIterator(); !it->isDone(); ++position) {
        if (static_cast<UColumn*>(it->next())->getId() == id) return position;
    }
    return -1;
}

}  // namespace

UMatrixClient::UMatrixClient(const URect& frame, UMatrixView* owner, bool typeAhead)
    : UView(frame, nullptr), owner(owner) {
    setWantsFocus(true);
    if (typeAhead) keySelector = new UKeySelector(this);
}

UMatrixClient::~UMatrixClient() {
    closeEditControl(false);
    if (keySelector) keySelector->release();
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
}

// ---- Geometry --------------------------------------------------------------------------

int UMatrixClient::rowTop(int row) const {
    int top = 0;
    owner->getRowScale()->getItemEnd(row, top);
    return top;
}

int UMatrixClient::rowAt(int y) const {
    int row = 0;
    owner->getRowScale()->getItemAt(y, row);
    return row;
}

int UMatrixClient::lastRow() const {
    return owner->getRowCount() - 1;
}

std::vector<UMatrixClient::VisibleColumn> UMatrixClient::visibleColumns() const {
    std::vector<VisibleColumn> columns;
    const UColumnList* list = owner ? owner->getColumnList() : nullptr;
    if (!list) return columns;
    const UColumn* last = list->getColumnAt(list->getColumnCount() - 1);
    for (auto it = list->getColumns().createIterator(); !it->isDone();) {
        const auto* column = static_cast<const UColumn*>(it->next());
        if (column->isVisible()) columns.push_back({ column, column->getId(), column->getWidth(), column == last });
    }
    return columns;
}

bool UMatrixClient::hitTest(const UPoint& point, int& columnId, int& row, URect& cell) const {
    columnId = 0;
    row = 0;
    cell = URect();
    if (owner->getRowCount() == 0) return false;
    const int hitRow = rowAt(point.y);
    if (hitRow < 0 || hitRow > lastRow()) return false;
    URect visible;
    getVisibleClientRect(visible);
    int x = 0;
    for (const VisibleColumn& column : visibleColumns()) {
        if (x > getWidth()) break;
        const int end = column.lastInList ? getWidth() : x + column.width;
        if (end > point.x) {
            columnId = column.id;
            row = hitRow;
            cell = URect(x, rowTop(hitRow), std::min(end, visible.right), rowTop(hitRow + 1));
            return true;
        }
        x += column.width;
    }
    return false;
}

bool UMatrixClient::getCellRect(int columnPosition, int row, URect& out) const {
    const std::vector<VisibleColumn> columns = visibleColumns();
    out = URect();
    if (columns.empty()) return false;
    const int position = std::clamp(columnPosition, 0, static_cast<int>(columns.size()) - 1);
    int x = 0;
    for (int i = 0; i < position; ++i) x += columns[static_cast<std::size_t>(i)].width;
    const VisibleColumn& column = columns[static_cast<std::size_t>(position)];
    URect visible;
    getVisibleClientRect(visible);
    const int end = column.lastInList ? getWidth() : x + column.width;
    out = URect(x, rowTop(row), std::min(end, visible.right), rowTop(row + 1));
    return out.getWidth() > 0;
}

void UMatrixClient::scrollCellIntoView(int columnPosition, int row) {
    int left = 0;
    int right = 0;
    if (!owner->getColumnList()->getColumnRangeAt(columnPosition, left, right)) left = right = 0;
    URect rect(left, rowTop(row), right, rowTop(row + 1));
    URect visible;
    getVisibleClientRect(visible);
    if (rect.bottom > visible.bottom) {
        const int shift = visible.getHeight() - owner->getRowHeight();
        rect.offset(0, shift);
    }
    scrollRectIntoView(rect);
}

int UMatrixClient::rowsPerPage() const {
    URect visible;
    getVisibleClientRect(visible);
    const int height = owner->getRowHeight();
    return height > 0 ? visible.getHeight() / height : 0;
}

int UMatrixClient::topVisibleRow() const {
    URect visible;
    getVisibleClientRect(visible);
    return rowAt(visible.top);
}

int UMatrixClient::pageUpRow(int) const {
    return std::max(0, topVisibleRow() - rowsPerPage() + 1);
}

int UMatrixClient::pageDownRow(int) const {
    return std::min(lastRow(), topVisibleRow() + rowsPerPage());
}

// ---- Drawing ---------------------------------------------------------------------------

// The cells of one row from the left; the walk ends once x passes rightLimit.
// With a line bottom each column but the list's last gets its vertical grid
// line down to it.
void UMatrixClient::drawRowCells(UDrawPort& port, int row, int top, int bottom, int rightLimit, int lineBottom,
                                 bool focusFrame) {
    UScheme* scheme = getScheme();
    UMatrixDef* def = owner->getDef();
    URect remembered;
    port.getClipRect(&remembered);
    const bool framed = focusFrame && (owner->getStyle() & UMatrixView::cellMode) && hasFocus() && row == currentRow;
    int x = 0;
    for (const VisibleColumn& column : visibleColumns()) {
        const int right = column.lastInList ? getWidth() : x + column.width - 1;
        const URect cell(x, top, right, bottom);
        port.setClipRect(cell);
        if (def) def->drawCell(&port, cell, column.id, row);
        if (framed && column.id == currentColumn && scheme) {
            // The frame marks the column itself, also where the list's last
            // cell runs on to the area's right edge.
            const URect frame(x, top, x + column.width, bottom);
            port.setClipRect(remembered);
            if (scheme->getColor(focusColorIndex).equals(scheme->getColor(selectionColorIndex))) {
                port.setPenColorIndex(fallbackFocusColorIndex);
            } else {
                port.setPen(scheme->getPen(focusColorIndex));
            }
            port.frameRect(frame);
            port.setPenColorIndex(restingPenColorIndex);
        }
        if (lineBottom > top && !column.lastInList) {
            port.setClipRect(remembered);
            port.setPenColorIndex(gridColorIndex);
            port.moveTo(UPoint(right + 1, top));
            port.lineTo(UPoint(right + 1, lineBottom));
        }
        x += column.width;
        if (x > rightLimit) break;
    }
    port.setClipRect(remembered);
}

// Only the rows that meet the update area are walked: the rows above it are
// passed to the data source at once, and the walk stops below it.
bool UMatrixClient::drawSubviews(const URect& updateRect) {
    const int count = owner->getRowCount();
    if (currentRow > count - 1) currentRow = count - 1;
    UScheme* scheme = getScheme();
    UMatrixDef* def = owner->getDef();
    const std::uint32_t style = owner->getStyle();
    const int width = getWidth();
    {
        UDrawPort port(this);
        UFont font;
        if (scheme) font = scheme->getFont(cellFontIndex);
        if (def) def->beginDraw();
        int first = std::clamp(rowAt(updateRect.top), 0, count);
        if (first > 0 && rowTop(first) >= updateRect.top) --first;
        if (def && first > 0) def->skipRows(first);
        int top = rowTop(first);
        for (int row = first; row < count; ++row) {
            int bottom = rowTop(row + 1);
            if (updateRect.bottom < top) break;
            if (style & UMatrixView::horizontalLines) {
                --bottom;
                port.setPenColorIndex(gridColorIndex);
                port.moveTo(UPoint(0, bottom));
                port.lineTo(UPoint(width, bottom));
            }
            const bool selected = owner->isRowSelected(row);
            if (selected && scheme) {
                port.setBrush(scheme->getBrush(selectionColorIndex));
                port.fillRect(URect(0, top, width, bottom + ((style & UMatrixView::horizontalLines) ? 1 : 0)));
            }
            if (scheme) font.setColor(scheme->getColor(selected ? selectedTextColorIndex : textColorIndex));
            port.setFont(font);
            drawRowCells(port, row, top, bottom, updateRect.right, 0, true);
            if (def) def->nextRow();
            top = rowTop(row + 1);
        }
        if (def) def->endDraw();
        if (style & UMatrixView::verticalLines) {
            const int yEnd = std::min(rowTop(count), updateRect.bottom);
            const std::vector<VisibleColumn> columns = visibleColumns();
            int x = 0;
            port.setPenColorIndex(gridColorIndex);
            for (const VisibleColumn& column : columns) {
                if (column.lastInList) break;
                x += column.width;
                if (x >= updateRect.left) {
                    port.moveTo(UPoint(x, updateRect.top));
                    port.lineTo(UPoint(x, yEnd));
                }
                if (x > updateRect.right) break;
            }
        }
    }
    return UView::drawSubviews(updateRect);
}

bool UMatrixClient::redrawRow(int row) {
    if (!isVisible()) return false;
    const int count = owner->getRowCount();
    if (currentRow > count - 1) currentRow = count - 1;
    const std::uint32_t style = owner->getStyle();
    const int width = getWidth();
    URect rect(0, rowTop(row), width, rowTop(row + 1));
    if (style & UMatrixView::horizontalLines) rect.bottom -= 1;
    if (isUpdateDeferred() || (editControl && !ignoreEditControl && row == currentRow)) {
        invalidateRect(rect);
        return true;
    }
    // A row out of sight has nothing to draw.
    URect visible;
    if (!getVisibleClientRect(visible) || !visible.intersects(rect)) return true;
    UScheme* scheme = getScheme();
    UDrawPort port(this);
    port.setBrush(owner->getBackgroundBrush());
    port.fillRect(rect);
    const bool selected = owner->isRowSelected(row);
    UFont font;
    if (scheme) {
        font = scheme->getFont(cellFontIndex);
        if (selected) {
            port.setBrush(scheme->getBrush(selectionColorIndex));
            port.fillRect(
                URect(rect.left, rect.top, rect.right, rect.bottom + ((style & UMatrixView::horizontalLines) ? 1 : 0)));
        }
        font.setColor(scheme->getColor(selected ? selectedTextColorIndex : textColorIndex));
    }
    port.setFont(font);
    // The lines reach the next row as in a full redraw, across the horizontal line.
    const int lineBottom = (style & UMatrixView::verticalLines) ? rowTop(row + 1) : 0;
    drawRowCells(port, row, rect.top, rect.bottom, width, lineBottom, true);
    return true;
}

void UMatrixClient::drawFocusMark(bool) {
    if (!(owner->getStyle() & UMatrixView::cellMode) || currentRow < 0) return;
    ignoreEditControl = true;
    redrawRow(currentRow);
    ignoreEditControl = false;
}

bool UMatrixClient::didAppear(UView* superview) {
    if (UScheme* scheme = getScheme()) owner->setBackgroundBrush(scheme->getBrush(backgroundBrushIndex));
    UWindow* window = getWindow();
    if (window && !window->getFocusView() && canFocus()) window->setFocusView(this);
    UView::didAppear(superview);
    return true;
}

// ---- The edit control ------------------------------------------------------------------

void UMatrixClient::closeEditControl(bool paintNow) {
    if (!editControl) return;
    UView* closing = editControl;
    editControl = nullptr;
    closing->removeDependent(this);
    removeSubview(closing);
    closing->release();
    if (!paintNow) return;
    if (UController* controller = UController::get()) controller->flushPaint();
}

void UMatrixClient::setEditControl(UView* control) {
    closeEditControl(true);
    editControl = control;
    if (!control) return;
    control->addDependent(this);
    addSubview(control);
    if (UController* controller = UController::get()) controller->focusView(control);
}

void UMatrixClient::update(CmObject* sender, FChangeMessage) {
    if (sender && sender->isKindOf("UColumnList")) {
        if (!isInWindow()) return;
        closeEditControl(true);
        if (UView* clip = getSuperview()) clip->redraw();
        return;
    }
    // The edit control goes once the notification that closes it has finished.
    if (sender && sender == editControl) {
        if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(this, new FMessage(resetEditMessage));
    }
}

int UMatrixClient::handleMessage(FMessage* message) {
    if (!message->isNamed(resetEditMessage)) return 0;
    closeEditControl(true);
    return 1;
}

void UMatrixClient::focusGained() {
    closeEditControl(true);
}

// Moving happens while the content scrolls: the control closes without painting in between.
void UMatrixClient::frameMoved() {
    closeEditControl(false);
    UView::frameMoved();
}

// ---- Mouse -----------------------------------------------------------------------------

bool UMatrixClient::activateCell(int columnId, int row, const URect& cell, bool byKeyboard) {
    currentColumn = columnId;
    currentRow = row;
    UMatrixDef* def = owner->getDef();
    if (!def) return false;
    if (!isInWindow()) return def->cellClicked(nullptr, cell, columnId, row, byKeyboard);
    UDrawPort port(this);
    return def->cellClicked(&port, cell, columnId, row, byKeyboard);
}

void UMatrixClient::confirmDialog(std::int32_t tag) {
    UWindow* window = getWindow();
    if (!window) return;
    UValue answer;
    answer.setTag(tag);
    answer.setValue(1);
    window->update(&answer, UValue::valueChanged);
}

bool UMatrixClient::mouseDown(const UPoint& point) {
    if (UView::mouseDown(point) || owner->isDisabled()) return true;
    int columnId = 0;
    int row = 0;
    URect cell;
    if (!hitTest(point, columnId, row, cell)) {
        if (owner->getStyle() & UMatrixView::clickKeepsSelection) owner->deselectAll();
        return false;
    }
    closeEditControl(true);
    UController* controller = UController::get();
    const std::uint32_t style = owner->getStyle();
    if (style & UMatrixView::rowListMode) {
        const int modifiers = controller ? controller->pollModifiers() & selectionModifiers : 0;
        const bool rightButton = controller && controller->getClickButton() == UController::rightButton;
        const bool keep = owner->isRowSelected(row) && ((style & UMatrixView::clickKeepsSelection) || rightButton);
        clickRowList(point, row, keep, modifiers);
        UPoint mouse;
        getMousePosition(mouse);
        int endColumn = 0;
        int endRow = -1;
        URect endCell;
        if (!hitTest(mouse, endColumn, endRow, endCell) || endRow != row) return true;
        if (controller && (controller->pollModifiers() & selectionModifiers)) return true;
    } else if ((style & UMatrixView::cellMode) && (columnId != currentColumn || row != currentRow)) {
        const int oldRow = currentRow;
        currentColumn = columnId;
        currentRow = row;
        if (oldRow >= 0) redrawRow(oldRow);
        redrawRow(row);
    }
    if ((style & UMatrixView::dialogKeys) && isInWindow() && controller && controller->isDoubleClick()) {
        confirmDialog(confirmTag);
        return true;
    }
    return activateCell(columnId, row, cell, false);
}

void UMatrixClient::clickRowList(const UPoint&, int row, bool keep, int modifiers) {
    const std::uint32_t style = owner->getStyle();
    if ((style & UMatrixView::plainClickSelectsOne) && modifiers == 0) {
        if (!keep) {
            owner->deselectAll();
            owner->selectRow(row);
        }
        return;
    }
    if (modifiers & UController::controlBit) {
        if (owner->isRowSelected(row)) {
            owner->deselectRow(row);
        } else {
            if (style & UMatrixView::singleSelection) owner->deselectAll();
            owner->selectRow(row);
        }
        return;
    }
    dragSelect(row, keep, modifiers);
}

// Selects exactly the rows from one row to another, deselecting all others;
// alreadySelected, when given, receives those of them that were selected.
void UMatrixClient::selectRange(int from, int to, std::vector<int>* alreadySelected) {
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    const int anchor = anchorRow;
    for (int row = low; row <= high; ++row) {
        if (owner->isRowSelected(row)) {
            if (alreadySelected) alreadySelected->push_back(row);
        } else {
            owner->selectRow(row);
        }
    }
    if (owner->getStyle() & UMatrixView::sourceSelection) {
        for (int row = 0; row < owner->getRowCount(); ++row) {
            if ((row < low || row > high) && owner->isRowSelected(row)) owner->deselectRow(row);
        }
    } else {
        const CmBitSet& bits = owner->getSelection();
        for (int row = bits.firstSet(); row >= 0 && row < low; row = bits.firstSet()) owner->deselectRow(row);
        for (int row = bits.lastSet(); row > high; row = bits.lastSet()) owner->deselectRow(row);
    }
    anchorRow = anchor;
}

void UMatrixClient::dragSelect(int pressed, bool keep, int modifiers) {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    const std::uint32_t style = owner->getStyle();
    owner->setDragSelecting(true);
    std::vector<int> remembered;
    int previous = -1;
    int current = pressed;
    URect currentCell;
    bool firstRound = true;
    for (bool more = true;;) {
        if (current != previous) {
            std::uint32_t scrolledAt = 0;
            bool scrolled = false;
            if (previous != -1) {
                const UPoint beyond = current > previous ? UPoint(currentCell.right, currentCell.bottom + 2)
                                                         : UPoint(currentCell.left, currentCell.top);
                scrolled = scrollPointIntoView(beyond);
                if (scrolled && controller) scrolledAt = controller->getTickCount();
            }
            if (style & UMatrixView::singleSelection) {
                if (!owner->isRowSelected(current)) {
                    if (firstRound) {
                        owner->deselectAll();
                    } else {
                        owner->deselectRow(previous);
                    }
                    owner->selectRow(current);
                }
            } else if (!firstRound) {
                const int anchor = anchorRow >= 0 ? anchorRow : pressed;
                const int low = std::min(anchor, current);
                const int high = std::max(anchor, current);
                for (int row = std::min(previous, current); row <= std::max(previous, current); ++row) {
                    const bool inside = row >= low && row <= high;
                    if (!inside && owner->isRowSelected(row) &&
                        std::find(remembered.begin(), remembered.end(), row) == remembered.end()) {
                        owner->deselectRow(row);
                    } else if (inside && !owner->isRowSelected(row)) {
                        owner->selectRow(row);
                    }
                }
            } else if ((modifiers & UController::shiftBit) && anchorRow >= 0) {
                selectRange(anchorRow, current, &remembered);
            } else if (!keep) {
                owner->deselectAll();
                owner->selectRow(current);
            }
            firstRound = false;
            previous = current;
            if (scrolled && system && controller) {
                const std::uint32_t waited = controller->getTickCount() - scrolledAt;
                if (waited < dragScrollPauseMs) system->sleep(dragScrollPauseMs - waited);
            }
        }
        if (!more) break;
        UPoint mouse;
        getMousePosition(mouse);
        int columnId = 0;
        int row = 0;
        URect cell;
        if (hitTest(mouse, columnId, row, cell)) {
            current = row;
            currentCell = cell;
        }
        // The row the mouse was released over still counts.
        more = controller && controller->getMouseButtons() != 0 && controller->processNextMessage();
    }
    owner->setDragSelecting(false);
}

// ---- Keys ------------------------------------------------------------------------------

bool UMatrixClient::keyDown(const UKeyCode& key) {
    UMatrixDef* def = owner->getDef();
    if (def && def->keyDown(key)) return true;
    if (keySelector && keySelector->keyTyped(key)) return true;
    const int code = key.getCode();
    const std::uint32_t style = owner->getStyle();
    const bool shift = key.hasModifier(UKeyCode::shiftModifier);
    if (code == UKeyCode::codeReturn || code == UKeyCode::codeEnter) {
        if (style & UMatrixView::dialogKeys) {
            confirmDialog(confirmTag);
            return true;
        }
        if ((style & UMatrixView::cellMode) && currentRow >= 0 && currentRow <= lastRow() && currentColumn >= 0 &&
            currentColumn < owner->getColumnCount()) {
            URect cell;
            getCellRect(owner->getColumnList()->getVisiblePosition(currentColumn), currentRow, cell);
            return activateCell(currentColumn, currentRow, cell, true);
        }
        return false;
    }
    if (code == UKeyCode::codeEscape && (style & UMatrixView::dialogKeys)) {
        confirmDialog(cancelTag);
        return true;
    }
    const bool sideways = (code == UKeyCode::codeLeft || code == UKeyCode::codeRight) && !editControl;
    if (isNavigationKey(code) || sideways) {
        if (owner->getRowCount() == 0) return true;
        if (editControl) return moveBetweenEditedCells(code, shift);
        if (style & UMatrixView::rowListMode) return navigateRowList(code, shift);
        if (style & UMatrixView::cellMode) return navigateCells(code);
    }
    return owner->keyDown(key);
}

bool UMatrixClient::keyUp(const UKeyCode& key) {
    return owner->keyUp(key);
}

bool UMatrixClient::moveBetweenEditedCells(int code, bool shift) {
    closeEditControl(true);
    if (UController* controller = UController::get()) controller->focusView(this);
    const UColumnList* list = owner->getColumnList();
    const int columns = list->getVisibleColumnCount();
    int position = list->getVisiblePosition(currentColumn);
    int row = currentRow;
    for (;;) {
        int nextPosition = position;
        int nextRow = row;
        switch (code) {
        case UKeyCode::codeUp:
            if (row >= 1) nextRow = row - 1;
            break;
        case UKeyCode::codeDown:
            if (row < lastRow()) nextRow = row + 1;
            break;
        case UKeyCode::codePageUp:
            if (row > 0) nextRow = pageUpRow(row);
            break;
        case UKeyCode::codePageDown:
            if (row < lastRow()) nextRow = pageDownRow(row);
            break;
        default:
            if (!shift) {
                if (position + 1 < columns) {
                    nextPosition = position + 1;
                } else if (row < lastRow()) {
                    nextPosition = 0;
                    nextRow = row + 1;
                }
            } else if (position > 0) {
                nextPosition = position - 1;
            } else if (row > 0) {
                nextPosition = columns - 1;
                nextRow = row - 1;
            }
            break;
        }
        if (nextPosition == position && nextRow == row) return true;
        currentColumn = list->getIdAtVisiblePosition(nextPosition);
        if (nextRow != row) {
            if (owner->getStyle() & UMatrixView::rowListMode) {
                owner->deselectRow(row);
                owner->selectRow(nextRow);
            } else if (owner->getStyle() & UMatrixView::cellMode) {
                redrawRow(row);
                redrawRow(nextRow);
            }
        }
        currentRow = nextRow;
        position = nextPosition;
        row = nextRow;
        scrollCellIntoView(listPositionOf(list, currentColumn), row);
        URect cell;
        getCellRect(position, row, cell);
        if (activateCell(currentColumn, row, cell, true)) return true;
    }
}

bool UMatrixClient::navigateRowList(int code, bool shift) {
    if (code == UKeyCode::codeLeft || code == UKeyCode::codeRight || code == UKeyCode::codeTab) return false;
    const std::uint32_t style = owner->getStyle();
    const int last = lastRow();
    int first = -1;
    int final = -1;
    if (style & UMatrixView::sourceSelection) {
        for (int row = 0; row <= last; ++row) {
            if (!owner->isRowSelected(row)) continue;
            if (first < 0) first = row;
            final = row;
        }
    } else if (owner->getSelectedCount() > 0) {
        first = owner->getSelection().firstSet();
        final = owner->getSelection().lastSet();
    }
    int target = -1;
    switch (code) {
    case UKeyCode::codeEnd: target = owner->isRowSelected(last) ? -1 : last; break;
    case UKeyCode::codeHome: target = owner->isRowSelected(0) ? -1 : 0; break;
    case UKeyCode::codeUp:
        target = first < 0 ? 0 : (first != anchorRow ? first - 1 : final - 1);
        if (target < 0) target = -1;
        break;
    case UKeyCode::codeDown:
        target = first < 0 ? 0 : (first != anchorRow ? first + 1 : final + 1);
        if (target > last) target = -1;
        break;
    case UKeyCode::codePageUp: target = currentRow > 0 ? pageUpRow(currentRow) : -1; break;
    case UKeyCode::codePageDown: target = currentRow != last ? pageDownRow(currentRow) : -1; break;
    default: break;
    }
    if (target >= 0) {
        if (!shift || (style & UMatrixView::singleSelection)) owner->deselectAll();
        owner->scrollCellIntoView(-1, target);
        if (shift && anchorRow >= 0 && !(style & UMatrixView::singleSelection)) {
            selectRange(anchorRow, target, nullptr);
        } else {
            owner->selectRow(target);
        }
    }
    currentRow = target;
    return true;
}

bool UMatrixClient::navigateCells(int code) {
    if (code == UKeyCode::codeTab) return false;
    const UColumnList* list = owner->getColumnList();
    const int columns = list->getVisibleColumnCount();
    const int last = lastRow();
    int position = std::max(0, list->getVisiblePosition(currentColumn));
    int row = currentRow;
    switch (code) {
    case UKeyCode::codeLeft:
        if (position > 0) {
            --position;
        } else if (row > 0) {
            position = columns - 1;
            --row;
        }
        break;
    case UKeyCode::codeRight:
        if (position < columns - 1) {
            ++position;
        } else if (row < last) {
            position = 0;
            ++row;
        }
        break;
    case UKeyCode::codeUp: --row; break;
    case UKeyCode::codeDown: ++row; break;
    case UKeyCode::codePageUp:
        if (row > 0) row = pageUpRow(row);
        break;
    case UKeyCode::codePageDown:
        if (row < last) row = pageDownRow(row);
        break;
    case UKeyCode::codeHome: row = 0; break;
    case UKeyCode::codeEnd: row = last; break;
    default: break;
    }
    position = std::clamp(position, 0, std::max(columns - 1, 0));
    row = std::clamp(row, 0, last);
    const int id = list->getIdAtVisiblePosition(position);
    if (id == currentColumn && row == currentRow) return true;
    const int oldRow = currentRow;
    currentColumn = id;
    currentRow = row;
    scrollCellIntoView(listPositionOf(list, id), row);
    if (oldRow >= 0) redrawRow(oldRow);
    redrawRow(row);
    return true;
}

// ---- Drops -----------------------------------------------------------------------------

bool UMatrixClient::dragEnter(const UPoint& point, UDragPack* pack) {
    if (!(owner->getStyle() & UMatrixView::acceptsDrops)) return false;
    dropAnswer = false;
    UMatrixDef* def = owner->getDef();
    if (!def) return false;
    int columnId = 0;
    int row = 0;
    URect cell;
    dropAnswer = hitTest(point, columnId, row, cell) ? def->canDrop(pack, columnId, row) : def->canDrop(pack, -1, -1);
    return dropAnswer;
}

bool UMatrixClient::dragOver(const UPoint&, UDragPack*) {
    return (owner->getStyle() & UMatrixView::acceptsDrops) && dropAnswer;
}

bool UMatrixClient::dragLeave(const UPoint&, UDragPack*) {
    return (owner->getStyle() & UMatrixView::acceptsDrops) && dropAnswer;
}

int UMatrixClient::drop(const UPoint& point, UDragPack* pack) {
    if (!(owner->getStyle() & UMatrixView::acceptsDrops)) return 0;
    if (UMatrixDef* def = owner->getDef()) {
        int columnId = 0;
        int row = 0;
        URect cell;
        if (hitTest(point, columnId, row, cell)) {
            def->drop(pack, columnId, row);
        } else {
            def->drop(pack, -1, -1);
        }
    }
    return 2;
}

// ---- Type-ahead ------------------------------------------------------------------------

int UMatrixClient::getCurrentIndex() {
    if (owner->getStyle() & UMatrixView::sourceSelection) {
        for (int row = 0; row < owner->getRowCount(); ++row) {
            if (owner->isRowSelected(row)) return row;
        }
        return -1;
    }
    return owner->getSelectedCount() > 0 ? owner->getSelection().firstSet() : -1;
}

void UMatrixClient::selectIndex(int index) {
    owner->deselectAll();
    owner->scrollCellIntoView(0, index);
    owner->selectRow(index);
}

const char* UMatrixClient::getItemText(int index) {
    UMatrixDef* def = owner->getDef();
    if (!def || index < 0 || index >= owner->getRowCount()) return nullptr;
    return def->getRowText(index);
}
