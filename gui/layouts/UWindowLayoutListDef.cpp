#include "gui/layouts/UWindowLayoutListDef.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UMatrixView.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/layouts/WindowManagerAccess.h"
#include "gui/values/UStringValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"

#include <cstdio>

UTranslationRecord UWindowLayoutListDef::globalText { "Global" };

namespace {

constexpr const char* closeWindowMessage { "closeWindow" };

bool isDoubleClick() {
    UController* controller = UController::get();
    return controller && controller->isDoubleClick();
}

// Paints the window's invalid parts now instead of when the loop comes to them.
void paintNow(UWindow* window) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (system && window->getHandle()) system->updateWindow(window->getHandle());
}

}  // namespace

// ---- Drawing ---------------------------------------------------------------------------

bool UWindowLayoutListDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    const UWindowManager* layouts = manager();
    const bool global = layouts->isGlobalRow(row);
    if (global && !getView()->isRowSelected(row)) {
        port->setBrushColorIndex(globalRowColor);
        port->fillRect(cell);
    }
    // The global layouts begin below a line when the document's come first.
    if (global && row > 0 && !layouts->isGlobalRow(row - 1)) {
        port->setPen(widePen(separatorColor));
        port->moveTo(UPoint(cell.left, cell.top));
        port->lineTo(UPoint(cell.right, cell.top));
    }
    if (columnId == numberColumn) {
        drawNumber(port, cell, row);
    } else if (columnId == nameColumn) {
        drawName(port, cell, row);
    } else if (columnId == lockColumn) {
        drawBox(port, cell, layouts->isLayoutLocked(row));
    } else if (columnId >= firstOptionColumn && !global) {
        drawBox(port, cell, layouts->layoutIncludesOptionAt(columnId - firstOptionColumn, row));
    }
    return true;
}

void UWindowLayoutListDef::drawNumber(UDrawPort* port, const URect& cell, int row) {
    char number[16];
    std::snprintf(number, sizeof number, numberFormat, row + 1);
    const UScheme* scheme = getView()->getScheme();
    if (!manager()->isCurrent(row) || !scheme) {
        port->drawTextInRect(number, cell, UPhysicalDrawDevice::alignRight, textInset);
        return;
    }
    URect mark = cell;
    mark.inset(1);
    port->setBrushColorIndex(currentNumberColor);
    port->fillRect(mark);
    // The number's own colour on its mark; the row's other cells keep the
    // row's text colour (the highlight text colour while it is selected).
    const UFont rowFont = port->getFont();
    UFont font = rowFont;
    font.setColor(scheme->getColor(currentNumberSchemeColor));
    port->setFont(font);
    port->drawTextInRect(number, cell, UPhysicalDrawDevice::alignRight, textInset);
    port->setFont(rowFont);
}

void UWindowLayoutListDef::drawName(UDrawPort* port, const URect& cell, int row) {
    CmText name(manager()->getLayoutName(row));
    if (manager()->isGlobalRow(row)) {
        name.append(" (");
        name.append(getTranslatedString(&globalText));
        name.append(")");
    }
    port->drawTextInRect(name.getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
}

// A square as high as the cell at its left edge, crossed when on.
void UWindowLayoutListDef::drawBox(UDrawPort* port, const URect& cell, bool on) {
    URect box(cell.left, cell.top, cell.left + cell.getHeight(), cell.bottom);
    box.inset(boxInset);
    port->setBrushColorIndex(boxFillColor);
    port->fillRect(box);
    port->setPenColorIndex(boxFrameColor);
    port->frameRect(box);
    if (!on) return;
    box.inset(boxInset);
    port->setPen(widePen(crossColor));
    port->moveTo(UPoint(box.left, box.top));
    port->lineTo(UPoint(box.right, box.bottom));
    port->moveTo(UPoint(box.left, box.bottom));
    port->lineTo(UPoint(box.right, box.top));
}

UPen UWindowLayoutListDef::widePen(int namedColor) {
    UPen pen(namedColor);
    pen.setWidth(lineWidth);
    return pen;
}

// ---- Clicks and keys -------------------------------------------------------------------

bool UWindowLayoutListDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool byKeyboard) {
    UWindowManager* layouts = manager();
    if (columnId == numberColumn) {
        if (!byKeyboard && isDoubleClick()) activateRow(row);
    } else if (columnId == nameColumn) {
        if (byKeyboard || isDoubleClick()) openNameEditor(row, cell);
    } else if (columnId == lockColumn) {
        if (!byKeyboard) layouts->setLayoutLocked(row, !layouts->isLayoutLocked(row));
    } else if (columnId >= firstOptionColumn) {
        if (!byKeyboard && !layouts->isGlobalRow(row)) layouts->toggleLayoutOption(columnId - firstOptionColumn, row);
    }
    return true;
}

bool UWindowLayoutListDef::keyDown(const UKeyCode& key) {
    switch (key.getCode()) {
    case UKeyCode::codeReturn:
    case UKeyCode::codeEnter: {
        const int row = firstSelectedRow();
        if (row >= 0) activateRow(row);
        return true;
    }
    case UKeyCode::codeEscape:
        if (isKeptOpen()) {
            UDesktop* desktop = UDesktop::get();
            UController* controller = UController::get();
            UWindow* front = desktop ? desktop->getFrontDocumentWindow() : nullptr;
            if (front && controller) controller->activateWindow(front);
        } else {
            closePanel();
        }
        return false;
    default: return false;
    }
}

const char* UWindowLayoutListDef::getRowText(int row) {
    return manager()->getLayoutName(row);
}

void UWindowLayoutListDef::update(CmObject* sender, FChangeMessage) {
    if (!sender || !sender->isKindOf("UStringValue")) return;
    const auto* value = static_cast<const UStringValue*>(sender);
    if (value->getTag() < renameTagBase) return;
    // An emptied name would leave the layout unrecognisable in the menus: it keeps its name.
    CmText trimmed(value->getText());
    trimmed.trim();
    if (trimmed.isEmpty()) return;
    manager()->renameLayout(value->getTag() - renameTagBase, value->getText().getChars());
}

// ---- Rows ------------------------------------------------------------------------------

void UWindowLayoutListDef::activateRow(int row) {
    manager()->activateLayout(row);
    UWindow* panel = getView() ? getView()->getWindow() : nullptr;
    if (!isKeptOpen()) {
        closePanel();
        return;
    }
    UDesktop* desktop = UDesktop::get();
    if (UWindow* front = desktop ? desktop->getFrontDocumentWindow() : nullptr) {
        front->setDrawingDeferred(false);
        paintNow(front);
    }
    if (panel) panel->select();
}

void UWindowLayoutListDef::openNameEditor(int row, const URect& cell) {
    UMatrixView* view = getView();
    if (!view) return;
    // The name being edited stays where the cell shows it.
    URect place = cell;
    place.left += textInset - UTextDisplay::textMargin;
    auto* editor = new UTextEdit(place, 0, manager()->getLayoutName(row), nullptr);
    if (const UScheme* scheme = view->getScheme()) {
        editor->setFont(scheme->getFont(editorFontIndex));
        editor->setBackground(scheme->getBrush(editorBackgroundIndex));
    }
    editor->setDisplayOption(UTextDisplay::alignLeft);
    editor->setClient(this, row + renameTagBase);
    view->setEditControl(editor);
}

int UWindowLayoutListDef::firstSelectedRow() const {
    const UMatrixView* view = getView();
    for (int row = 0; view && row < view->getRowCount(); ++row) {
        if (view->isRowSelected(row)) return row;
    }
    return -1;
}

bool UWindowLayoutListDef::isKeptOpen() const {
    return keepOpen && keepOpen->getValue() != keepOpen->getMin();
}

// After the current event: the grid and this source may still be on the stack.
void UWindowLayoutListDef::closePanel() {
    UWindow* panel = getView() ? getView()->getWindow() : nullptr;
    FMessenger* messenger = FMessenger::getGlobal();
    if (panel && messenger) messenger->post(panel, new FMessage(closeWindowMessage));
}
