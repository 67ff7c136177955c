#include "gui/windows/UProgressDialogClient.h"

#include "gui/controls/UProgressBar.h"
#include "gui/values/UProgressIntValue.h"
#include "gui/windows/UProgressDialog.h"

UProgressDialogClient::UProgressDialogClient(const char* title, std::int32_t flags)
    : dialog(new UProgressDialog(title, nullptr, flags)) {
    setValueObject(static_cast<UProgressIntValue*>(dialog->getBar()->getValueObject()));
}

UProgressDialogClient::~UProgressDialogClient() {
    destroyDialog();
}

void UProgressDialogClient::destroyDialog() {
    setValueObject(nullptr);
    UProgressDialog* going = dialog;
    dialog = nullptr;
    if (going) going->destroy();
}

int UProgressDialogClient::beginUse() {
    const int count = UProgressTarget::beginUse();
    if (count == 1 && dialog) dialog->show();
    return count;
}

int UProgressDialogClient::endUse() {
    const int count = UProgressTarget::endUse();
    if (count == 0 && dialog) {
        aborted = dialog->wasAborted();
        destroyDialog();
    }
    return count;
}

void UProgressDialogClient::setText(const char* text) {
    if (dialog) dialog->setText(text);
}

void UProgressDialogClient::setAbortFlag(bool* flag) {
    UProgressTarget::setAbortFlag(flag);
    if (dialog) dialog->setAbortFlag(flag);
}

void UProgressDialogClient::setValue(int position) {
    if (dialog) dialog->setProgress(position);
}
