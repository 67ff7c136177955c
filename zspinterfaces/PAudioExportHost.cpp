#include "zspinterfaces/PAudioExportHost.h"

#include "collect/FSharedHolder.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "gui/windows/UProgressDialog.h"
#include "storage/FNPath.h"

namespace {

PAudioExportHost* installedHost = nullptr;

// The dialog counts in int; hundreds of frames fit for ranges the render accepts.
int dialogValue(std::int64_t value) {
    return static_cast<int>(value);
}

}  // namespace

PAudioExportHost* PAudioExportHost::current() {
    return installedHost;
}

void PAudioExportHost::install(PAudioExportHost* host) {
    installedHost = host;
}

PAudioExportHost::~PAudioExportHost() {
    endProgress();
}

FNPath* PAudioExportHost::choosePath(const char* title, CmContainer* types, int typeIndex, FNPath* proposed,
                                     UView* accessory) {
    UFileSelector selector(UFileSelectorFilter::save, title, types, typeIndex, proposed);
    selector.setAddedView(accessory);
    if (selector.run() < 1) return nullptr;
    FNPath* chosen = selector.getPath(0);
    if (chosen == nullptr) return nullptr;
    auto* path = new FNPath(*chosen);
    // The type the dialog ended on names the engine, whatever the name's extension.
    if (const FFileType* type = selector.getChosenType()) path->setFileType(type);
    return path;
}

void PAudioExportHost::beginProgress(const std::string& title, const std::string& message, std::int64_t minimum,
                                     std::int64_t maximum) {
    endProgress();
    progressAborted = false;
    progressDialog = new UProgressDialog(title.c_str(), &progressAborted, UProgressDialog::estimateFlag);
    progressDialog->setText(message.c_str());
    progressDialog->setMin(dialogValue(minimum));
    progressDialog->setMax(dialogValue(maximum));
    progressDialog->setProgress(dialogValue(minimum));
    progressDialog->show();
}

bool PAudioExportHost::setProgress(std::int64_t value) {
    if (progressDialog != nullptr) progressDialog->setProgress(dialogValue(value));
    return !progressAborted;
}

void PAudioExportHost::endProgress() {
    if (progressDialog != nullptr) progressDialog->destroy();
    progressDialog = nullptr;
}
