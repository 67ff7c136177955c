#include "codedaudio/PAC3OptionDialog.h"

#include "codedaudio/CodedExportEngine.h"
#include "collect/FClass.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PAC3OptionDialog, POptionDialog, 0)

PAC3OptionDialog::PAC3OptionDialog(UView* view, bool* resultFlag, CodedExportEngine* exportEngine)
    : POptionDialog(view, resultFlag, exportEngine), editor(view), result(resultFlag), engine(exportEngine) {
}

void PAC3OptionDialog::update(CmObject* sender, FChangeMessage message) {
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value != nullptr && message == UValue::valueChanged &&
        (value->getTag() == okTag || value->getTag() == cancelTag))
        answered = true;
    POptionDialog::update(sender, message);
}

bool PAC3OptionDialog::canClose() {
    if (answered) return true;
    answered = true;
    if (engine != nullptr) engine->cancelExport();
    if (result != nullptr) *result = false;
    return true;
}

bool PAC3OptionDialog::keyDown(const UKeyCode& key) {
    if (POptionDialog::keyDown(key)) return true;
    return editor != nullptr && editor->keyDown(key);
}
