#include "gui/printing/UPrinterDialog.h"

#include "collect/FClass.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UMatrixView.h"
#include "gui/grid/UTextListDef.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"

#include <utility>

TARVEX_DEFINE_CLASS_NO_FACTORY(UPrinterDialog, UModalDialog, 0)

namespace {

constexpr int fallbackMargin { 8 };
constexpr int fallbackLineHeight { 24 };

}  // namespace

UPrinterDialog::UPrinterDialog(const URect& frame, const char* title) : UModalDialog(frame, 0, title) {
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

bool UPrinterDialog::runConfirmed() {
    confirmed = false;
    run();
    return confirmed;
}

bool UPrinterDialog::runOnce(UPrinterDialog* dialog) {
    const bool confirmed = dialog->runConfirmed();
    dialog->release();
    return confirmed;
}

void UPrinterDialog::confirm() {
    if (!accept()) return;
    confirmed = true;
    destroy();
}

void UPrinterDialog::cancel() {
    confirmed = false;
    destroy();
}

void UPrinterDialog::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged || !sender || !sender->isKindOf("UValue")) {
        UModalDialog::update(sender, message);
        return;
    }
    const auto* value = static_cast<const UValue*>(sender);
    if (value->getValue() == 0) return;
    if (value->getTag() == okTag) confirm();
    if (value->getTag() == cancelTag) cancel();
}

bool UPrinterDialog::drawContent(const URect& updateRect) {
    UModalDialog::drawContent(updateRect);
    const UScheme* scheme = getScheme();
    if (!scheme) return true;
    UDrawPort port(this);
    port.setFont(scheme->getFont(labelFontIndex));
    for (const Label& label : labels) port.drawTextInRect(label.text.c_str(), label.rect, labelFlags, 0);
    return true;
}

void UPrinterDialog::addLabel(const URect& rect, const char* text) {
    labels.push_back({ rect, text ? text : "" });
}

UMatrixView* UPrinterDialog::addList(const URect& frame, std::vector<std::string> texts, int chosen) {
    const int rows = static_cast<int>(texts.size());
    auto* list =
        new UMatrixView(frame, UMatrixView::singleSelection | UMatrixView::rowListMode | UMatrixView::dialogKeys,
                        new UTextListDef(std::move(texts)), nullptr);
    list->setRowCount(rows);
    addSubview(list);
    chooseRow(list, chosen);
    return list;
}

UTextEdit* UPrinterDialog::addEdit(const URect& frame, const char* text) {
    auto* edit = new UTextEdit(frame, UTextDisplay::focusToEnclosingView, text, nullptr);
    addSubview(edit);
    return edit;
}

int UPrinterDialog::chosenRow(const UMatrixView* list) {
    for (int row = 0; row < list->getRowCount(); ++row) {
        if (list->isRowSelected(row)) return row;
    }
    return 0;
}

void UPrinterDialog::chooseRow(UMatrixView* list, int row) {
    if (row < 0 || row >= list->getRowCount()) row = 0;
    list->selectRow(row);
}

std::string UPrinterDialog::textOf(UTextEdit* edit) {
    if (edit->isEditing()) edit->endEdit();
    CmText text;
    edit->getValueObject()->toString(text);
    return text.getChars() ? text.getChars() : "";
}

void UPrinterDialog::setText(UTextEdit* edit, const char* text) {
    if (edit->isEditing()) edit->endEdit();
    if (edit->getValueObject()->isKindOf("UStringValue"))
        static_cast<UStringValue*>(edit->getValueObject())->setText(text);
}

int UPrinterDialog::margin() const {
    const UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(marginMetric) : fallbackMargin;
}

int UPrinterDialog::lineHeight() const {
    const UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(buttonHeightMetric) : fallbackLineHeight;
}
