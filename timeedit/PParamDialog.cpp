#include "timeedit/PParamDialog.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(PParamDialog, UModalDialog, 0)

void PParamDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged || value->getValue() == 0) {
        UModalDialog::update(sender, message);
        return;
    }
    if (value->getTag() == okTag) {
        if (okCheck && !okCheck()) return;
        confirmed = true;
        close();
    } else if (value->getTag() == cancelTag) {
        close();
    }
}
