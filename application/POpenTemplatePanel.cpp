#include "application/POpenTemplatePanel.h"

#include "application/PTemplateList.h"
#include "collect/FClass.h"
#include "gui/controls/UTextButton.h"
#include "gui/layouts/UFormLayouter.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(POpenTemplatePanel, UModalDialog, 0)

UTranslationRecord POpenTemplatePanel::titleText { "New Project" };
UTranslationRecord POpenTemplatePanel::templatesLabel { "Templates:" };
UTranslationRecord POpenTemplatePanel::cancelText { "Cancel" };
UTranslationRecord POpenTemplatePanel::okText { "OK" };

POpenTemplatePanel::POpenTemplatePanel()
    : UModalDialog(URect(frameLeft, frameTop, frameRight, frameBottom), dialogStyle, getTranslatedString(&titleText)) {
    UFormLayouter layout(this);
    layout.addLabel(getTranslatedString(&templatesLabel), 0);
    // The list takes what lies between the label's line and the buttons' row, which the
    // layouter knows only until the buttons are placed.
    layout.newLine();
    layout.placeAtBottom(-1);
    URect rest;
    layout.getRemainingRect(rest);
    layout.setAlignment(UFormLayouter::right);
    UTextButton* ok = layout.addButton(getTranslatedString(&okText), 0, 0);
    UTextButton* cancel = layout.addButton(getTranslatedString(&cancelText), 0, 0);
    ok->setClient(this, okTag);
    cancel->setClient(this, cancelTag);
    setDefaultButton(ok);
    templates = new PTemplateList(rest, true, true);
    addSubview(templates);
}

void POpenTemplatePanel::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    if (value->getTag() == okTag) cancelled = false;
    if (value->getTag() == okTag || value->getTag() == cancelTag) close();
}

FNPath* POpenTemplatePanel::getSelectedTemplate() const {
    return templates ? templates->getSelectedTemplate() : nullptr;
}
