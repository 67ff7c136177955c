#include "program/application/PNameDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/layouts/UFormLayouter.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PNameDialog, UModalDialog, 0)

namespace {

UTranslationRecord okText { "OK" };
UTranslationRecord cancelText { "Cancel" };

}  // namespace

PNameDialog::PNameDialog(const char* title, const char* label)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), 0, title) {
    UFormLayouter layout(this);
    layout.addLabel(label, 0);
    layout.newLine();
    field = layout.addTextEdit(0, label, "", 0);
    layout.placeAtBottom(-1);
    layout.setAlignment(UFormLayouter::right);
    UTextButton* ok = layout.addButton(getTranslatedString(&okText), 0, 0);
    UTextButton* cancel = layout.addButton(getTranslatedString(&cancelText), 0, 0);
    ok->setClient(this, okTag);
    cancel->setClient(this, cancelTag);
    setDefaultButton(ok);
    center();
}

void PNameDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    if (value->getTag() == okTag) {
        field->getText(text);
        cancelled = false;
    }
    if (value->getTag() == okTag || value->getTag() == cancelTag) close();
}
