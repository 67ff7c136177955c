#include "timeedit/PTimeScaleValue.h"

#include "collect/FClass.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTimeScale.h"

TARVEX_DEFINE_CLASS(PTimeScaleValue, UIntValue, 0)

namespace {

PTimeEditor* editorOf(const PTimeScale* scale) {
    return scale ? scale->getEditor() : nullptr;
}

}  // namespace

void PTimeScaleValue::lockUserEdit() {
    if (PTimeEditor* editor = editorOf(owner)) editor->setRedrawDeferred(true);
    UIntValue::lockUserEdit();
}

void PTimeScaleValue::unlockUserEdit() {
    if (PTimeEditor* editor = editorOf(owner)) editor->setRedrawDeferred(false);
    UIntValue::unlockUserEdit();
}
