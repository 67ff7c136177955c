#include "application/PProjectDialogs.h"
#include "application/PProjectFileTypes.h"

#include "application/POpenTemplatePanel.h"
#include "gui/application/UController.h"
#include "gui/application/UProgressPump.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UCommonDialog.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "gui/windows/UProgressDialog.h"
#include "media/PPool.h"
#include "storage/FNPath.h"

namespace {

// The dialog's bar runs from 0 to this; byte counts are scaled onto it.
constexpr int progressSteps { 1000 };

}  // namespace

int PProjectDialogs::ask(const char* text, const char* button1, const char* button2, const char* button3) {
    return UAlert::show(text, button1, button2, button3);
}

FNPath* PProjectDialogs::chooseProjectFolder() {
    return PPool::selectProjectFolder(nullptr);
}

FNPath* PProjectDialogs::chooseFileToOpen(const char* title, const FFileType* type, FNPath* start) {
    UFileSelector selector(UFileSelectorFilter::openOne, title, type, start);
    if (selector.run() < 1 || !selector.getPath(0)) return nullptr;
    return static_cast<FNPath*>(selector.getPath(0)->clone());
}

FNPath* PProjectDialogs::chooseProjectFileToSave(const char* title, FNPath* start) {
    UFileSelector selector(UFileSelectorFilter::save, title, &PProjectFileTypes::project(), start);
    if (selector.run() < 1 || !selector.getPath(0)) return nullptr;
    return static_cast<FNPath*>(selector.getPath(0)->clone());
}

FNPath* PProjectDialogs::chooseFileToSave(const char* title, const FFileType* type, FNPath* start) {
    UFileSelector selector(UFileSelectorFilter::save, title, type, start);
    if (selector.run() < 1 || !selector.getPath(0)) return nullptr;
    return static_cast<FNPath*>(selector.getPath(0)->clone());
}

bool PProjectDialogs::chooseTemplate(FNPath*& templatePath) {
    auto* panel = new POpenTemplatePanel;
    panel->run();
    const bool chosen = !panel->isCancelled();
    templatePath = chosen ? panel->getSelectedTemplate() : nullptr;
    panel->release();
    return chosen;
}

bool PProjectDialogs::askName(const char* title, const char* label, CmText& name) {
    return askText(title, label, nullptr, name);
}

void PProjectDialogs::beginProgress(const char* title, const char* text, long long newRange) {
    endProgress();
    range = newRange > 0 ? newRange : 1;
    showProgress(title, text, nullptr);
}

void PProjectDialogs::beginAbortableProgress(const char* title, const char* text, long long newRange) {
    endProgress();
    range = newRange > 0 ? newRange : 1;
    pending = true;
    pendingTitle = title ? title : "";
    pendingText = text ? text : "";
    const UController* controller = UController::get();
    pendingSince = controller ? controller->getTickCount() : 0;
}

void PProjectDialogs::showProgress(const char* title, const char* text, bool* abortFlag) {
    progress = new UProgressDialog(title, abortFlag, 0);
    progress->setText(text);
    progress->setMax(progressSteps);
    progress->show();
}

void PProjectDialogs::setProgress(long long position) {
    if (pending) {
        const UController* controller = UController::get();
        if (!controller || controller->getTickCount() - pendingSince <= abortableProgressDelay) return;
        pending = false;
        showProgress(pendingTitle.c_str(), pendingText.c_str(), &aborted);
    }
    if (!progress) return;
    progress->setProgress(static_cast<int>(position * progressSteps / range));
    // The bar may stand still while the work goes on; the Abort button still answers.
    pumpProgressEvents();
}

void PProjectDialogs::endProgress() {
    if (progress) progress->destroy();
    progress = nullptr;
    pending = false;
    aborted = false;
}
