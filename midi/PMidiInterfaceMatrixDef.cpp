#include "midi/PMidiInterfaceMatrixDef.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PDevice.h"
#include "devices/PPort.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UStringValue.h"

TARVEX_DEFINE_CLASS(PMidiInterfaceMatrixDef, UMatrixDef, 0)

UTranslationRecord PMidiInterfaceMatrixDef::outText { "Out" };
UTranslationRecord PMidiInterfaceMatrixDef::inText { "In" };
UTranslationRecord PMidiInterfaceMatrixDef::yesText { "Yes" };
UTranslationRecord PMidiInterfaceMatrixDef::noText { "No" };

int PMidiInterfaceMatrixDef::getRowCount() const {
    return device ? device->getNumInputs() + device->getNumOutputs() : 0;
}

PPort* PMidiInterfaceMatrixDef::portAt(int row) const {
    if (!device || row < 0) return nullptr;
    if (row < device->getNumInputs()) return device->getInput(row);
    row -= device->getNumInputs();
    return row < device->getNumOutputs() ? device->getOutput(row) : nullptr;
}

CmText PMidiInterfaceMatrixDef::cellText(int columnId, int row) const {
    PPort* port = portAt(row);
    if (!port) return CmText("");
    switch (columnId) {
    case directionColumn: return getTranslatedString(port->isInput() ? &outText : &inText);
    case nameColumn: return port->getDisplayName();
    case activeColumn: return getTranslatedString(port->getConnectionCount() > 0 ? &yesText : &noText);
    default: return CmText("");
    }
}

bool PMidiInterfaceMatrixDef::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    if (!portAt(row)) return false;
    port->drawTextInRect(cellText(columnId, row).getChars(), cell, UPhysicalDrawDevice::alignLeft, textInset);
    return true;
}

bool PMidiInterfaceMatrixDef::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool) {
    PPort* port = portAt(row);
    if (columnId != nameColumn || !port) return false;
    edited = port;
    UMatrixView* view = getView();
    if (!view) return true;
    const URect place(cell.left, cell.top, cell.right - 1, cell.bottom - 1);
    auto* editor = new UTextEdit(place, 0, port->getDisplayName().getChars(), nullptr);
    if (const UScheme* scheme = view->getScheme()) {
        editor->setFont(scheme->getFont(editorFontIndex));
        editor->setBackground(scheme->getBrush(editorBackgroundIndex));
    }
    editor->setClient(this, nameEditTag);
    view->setEditControl(editor);
    return true;
}

void PMidiInterfaceMatrixDef::update(CmObject* sender, FChangeMessage) {
    if (!edited || !sender || !sender->isKindOf("UStringValue")) return;
    const auto* value = static_cast<const UStringValue*>(sender);
    if (value->getTag() != nameEditTag) return;
    commitEdit(value->getText().getChars());
}

void PMidiInterfaceMatrixDef::commitEdit(const char* text) {
    if (!edited) return;
    edited->setDisplayName(text && *text ? text : edited->getNameText().getChars());
    edited = nullptr;
}
