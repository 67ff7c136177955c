#include "graphed/GActionStackDef.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixView.h"
#include "gui/grid/UScale.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GActionStackDef, UMatrixDef, 0)

GActionStackDef::GActionStackDef(GActionProcessor* processor)
    : processor(processor), marker(processor ? processor->getRedoCount() - 1 : -1) {
}

int GActionStackDef::getRowCount() const {
    return processor ? processor->getUndoCount() + processor->getRedoCount() : 0;
}

// The redo stack's bottom is row 0, its top the row above the undo stack's top.
GAction* GActionStackDef::getActionAt(int row) const {
    if (!processor || row < 0) return nullptr;
    const int redoCount = processor->getRedoCount();
    if (row < redoCount) return processor->getRedoAt(redoCount - 1 - row);
    return processor->getUndoAt(row - redoCount);
}

bool GActionStackDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (columnId != titleColumn && columnId != descriptionColumn) return true;
    GAction* action = getActionAt(row);
    if (!action) return true;
    UFont font(port->getFont());
    font.setColor(UColor(row > marker ? doneColor : undoneColor));
    port->setFont(font);
    if (columnId == titleColumn) {
        port->drawTextInRect(action->getTitle().getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
    } else {
        FSharedHolder<CmString> description(new CmString);
        if (action->describe(description.get()))
            port->drawTextInRect(description->getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
    }
    if (row == marker || row == marker + 1) {
        UPen pen(markerColor);
        pen.setWidth(markerWidth);
        port->setPen(pen);
        const int y = row == marker ? cell.bottom - 1 : cell.top;
        port->moveTo(UPoint(cell.left, y));
        port->lineTo(UPoint(cell.right, y));
    }
    return true;
}

bool GActionStackDef::cellClicked(UDrawPort*, const URect&, int, int, bool byKeyboard) {
    if (byKeyboard || getRowCount() == 0) return false;
    track();
    return true;
}

bool GActionStackDef::keyDown(const UKeyCode& key) {
    switch (key.getCode()) {
    case UKeyCode::codeEnd: moveTo(getRowCount() - 1); return true;
    case UKeyCode::codeHome: moveTo(-1); return true;
    case UKeyCode::codeUp: moveTo(marker - 1); return true;
    case UKeyCode::codeDown: moveTo(marker + 1); return true;
    case UKeyCode::codePageUp: moveTo(marker - pageRows); return true;
    case UKeyCode::codePageDown: moveTo(marker + pageRows); return true;
    default: return false;
    }
}

const char* GActionStackDef::getRowText(int row) {
    GAction* action = getActionAt(row);
    return action ? action->getTitle().getChars() : nullptr;
}

void GActionStackDef::moveTo(int row) {
    const int target = std::clamp(row, -1, getRowCount() - 1);
    if (target == marker || !processor) return;
    const int old = marker;
    marker = target;
    for (int step = old; step < target; ++step) processor->undo();
    for (int step = old; step > target; --step) processor->redo();
    redrawRows(std::min(old, target), std::max(old, target) + 1);
}

void GActionStackDef::redrawRows(int from, int to) {
    UMatrixView* view = getView();
    if (!view) return;
    for (int row = std::max(from, 0); row <= std::min(to, getRowCount() - 1); ++row) view->redrawRow(row);
}

// The upper half of a row puts the marker above it, the lower half below it.
int GActionStackDef::markerAt(int y) const {
    const UMatrixView* view = getView();
    const int rows = getRowCount();
    if (!view || rows == 0) return marker;
    const UScale* scale = view->getRowScale();
    int rowTop = 0;
    for (int row = 0; row < rows; ++row) {
        int rowBottom = 0;
        scale->getItemEnd(row + 1, rowBottom);
        if (y < rowBottom) return y < (rowTop + rowBottom) / 2 ? row - 1 : row;
        rowTop = rowBottom;
    }
    return rows - 1;
}

void GActionStackDef::track() {
    UMatrixView* view = getView();
    UMatrixClient* area = view ? view->getCellArea() : nullptr;
    UController* controller = UController::get();
    if (!area || getRowCount() == 0) return;
    for (;;) {
        UPoint mouse;
        area->getMousePosition(mouse);
        const int position = markerAt(mouse.y);
        const int shown = std::clamp(position < 0 ? 0 : position, 0, getRowCount() - 1);
        area->scrollCellIntoView(0, shown);
        moveTo(position);
        if (!controller || controller->getMouseButtons() == 0 || !controller->processNextMessage()) break;
    }
}
