#include "zspmixer/ZSPRecordDialog.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PAudioDevice.h"
#include "gui/controls/UTextEdit.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UStringValue.h"

TARVEX_DEFINE_CLASS(ZSPRecordDialog, UModalDialog, 0)

namespace {

UTranslationRecord recordTitleText { ZSPRecordDialog::title };
UTranslationRecord columnText { ZSPRecordDialog::columnTitle };

constexpr int width { ZSPRecordDialog::dialogRight - ZSPRecordDialog::dialogLeft };
constexpr int recordMargin { 8 };
constexpr int fieldHeight { 20 };
// Below the list: the name field, then the OK and Cancel buttons.
constexpr int recordListBottom { ZSPRecordDialog::dialogBottom - ZSPRecordDialog::dialogTop - 70 };

}  // namespace

ZSPRecordDialog::ZSPRecordDialog(PAudioDevice* device, int count)
    : UModalDialog(URect(dialogLeft, dialogTop, dialogRight, dialogBottom), dialogStyle,
                   getTranslatedString(&recordTitleText)),
      device(device),
      count(count) {
    list = new UStringList(URect(recordMargin, recordMargin, width - recordMargin, recordListBottom), 0,
                           getTranslatedString(&columnText));
    for (int i = 0; i < count; ++i) list->addString(device ? device->getRecordName(i).getChars() : "");
    list->setClient(this, listTag);
    addSubview(list);
    FSharedHolder<UStringValue> name(new UStringValue(""));
    nameValue = name.get();
    const int top = recordListBottom + recordMargin;
    nameField = new UTextEdit(URect(recordMargin, top, width - recordMargin, top + fieldHeight), 0, nameValue, nullptr);
    nameField->setClient(this, nameTag);
    addSubview(nameField);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

void ZSPRecordDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return UModalDialog::update(sender, message);
    switch (value->getTag()) {
    case listTag: return rowSelected();
    case nameTag: return nameEdited();
    case okTag:
        if (value->getValue() != 0) accept();
        return;
    case cancelTag:
        if (value->getValue() != 0) close();
        return;
    default: return;
    }
}

void ZSPRecordDialog::rowSelected() {
    const char* name = list->getString(list->getSelection());
    nameValue->setText(name ? name : "");
}

void ZSPRecordDialog::nameEdited() {
    const int row = list->getSelection();
    if (row >= 0 && row < list->getCount()) list->setString(row, nameValue->getText().getChars());
}

void ZSPRecordDialog::accept() {
    if (device)
        for (int i = 0; i < count && i < list->getCount(); ++i) device->setRecordName(i, list->getString(i));
    accepted = true;
    close();
}
