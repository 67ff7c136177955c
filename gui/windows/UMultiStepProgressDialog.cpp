#include "gui/windows/UMultiStepProgressDialog.h"

#include "collect/FClass.h"
#include "gui/controls/UProgressBar.h"
#include "gui/values/UValue.h"
#include "gui/views/UTextView.h"

TARVEX_DEFINE_CLASS(UMultiStepProgressDialog, UProgressDialog, 0)

UMultiStepProgressDialog::UMultiStepProgressDialog(const char* title, bool* abortFlag, std::int32_t flags)
    : UProgressDialog(title, abortFlag, flags, multiStepHeight) {
    stepLine = addLine(stepLineTop, stepBarTop);
    stepBar = addBar(stepBarTop, stepBarBottom, flags);
}

void UMultiStepProgressDialog::setStepText(const char* text) {
    showOnLine(stepLine, text);
}

void UMultiStepProgressDialog::setStepMin(int minimum) {
    stepBar->getValueObject()->setMin(minimum);
}

void UMultiStepProgressDialog::setStepMax(int maximum) {
    stepBar->getValueObject()->setMax(maximum);
}

void UMultiStepProgressDialog::setStepValue(int step) {
    stepBar->getValueObject()->setValue(step);
}

int UMultiStepProgressDialog::getStepValue() const {
    return stepBar->getValueObject()->getValue();
}

void UMultiStepProgressDialog::getStepText(CmText& out) const {
    lineText(stepLine, out);
}
