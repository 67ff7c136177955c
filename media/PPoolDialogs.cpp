#include "media/PPoolDialogs.h"

#include "collect/CmLinkedList.h"
#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/values/UValue.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UFileFinder.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UMultiStepProgressDialog.h"
#include "gui/windows/UProgressDialog.h"
#include "media/PFilePreview.h"
#include "media/PFilePreviewView.h"
#include "media/PGetTimeDialog.h"
#include "media/PMissingFilesPanel.h"
#include "media/PPool.h"
#include "media/PPoolConvertOptionsDialog.h"
#include "media/PPoolImportOptionsDialog.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

namespace {

constexpr int openOneMode { 0 };
constexpr int saveMode { 2 };
constexpr int folderMode { 3 };
constexpr int newFolderMode { 4 };

UTranslationRecord searchTitleText { PPoolDialogs::searchTitle };

FNPath* runSelector(int mode, const char* title, const FFileType* type, FNPath* start) {
    UFileSelector selector(mode, title, type, start);
    if (selector.run() <= 0 || selector.getPath(0) == nullptr) return nullptr;
    return new FNPath(*selector.getPath(0));
}

}  // namespace

int PPoolDialogs::ask(const char* text, const char* button1, const char* button2, const char* button3) {
    return UAlert::show(text, button1, button2, button3);
}

int PPoolDialogs::askWithDontAskAgain(const char* text, const char* button1, const char* button2, const char* button3,
                                      bool& ticked) {
    return UAlert::showWithDontShowAgain(text, button1, button2, button3, &ticked);
}

FNPath* PPoolDialogs::chooseFolder(const char* title, FNPath* start) {
    return runSelector(folderMode, title, nullptr, start);
}

// A typed name is a folder to make in the folder shown; one that cannot be made is still
// answered, so the caller's check of the folder tells the user.
FNPath* PPoolDialogs::chooseOrCreateFolder(const char* title, FNPath* start) {
    FNPath* chosen = runSelector(newFolderMode, title, nullptr, start);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (chosen && files && !files->folderExists(chosen)) files->createFolder(chosen);
    return chosen;
}

FNPath* PPoolDialogs::chooseFileToOpen(const char* title, FNPath* start) {
    return runSelector(openOneMode, title, nullptr, start);
}

FNPath* PPoolDialogs::chooseFileToSave(const char* title, FNPath* start) {
    return runSelector(saveMode, title, &PPool::getPoolFileType(PPool::poolFileKind), start);
}

FNPath* PPoolDialogs::searchFile(const char* name) {
    FSharedHolder<UFileFinder> finder(UFileFinder::withName(name));
    FSharedHolder<CmObject> found(finder->runDialog(getTranslatedString(&searchTitleText), searchFlags));
    auto* path = dynamic_cast<FNPath*>(found.get());
    return path ? static_cast<FNPath*>(found.take()) : nullptr;
}

void PPoolDialogs::resolveMissingFiles(PPool* pool, const std::vector<FNPath*>& missing) {
    FSharedHolder<PMissingFilesPanel> panel(
        new PMissingFilesPanel(URect(PMissingFilesPanel::frameLeft, PMissingFilesPanel::frameTop,
                                     PMissingFilesPanel::frameRight, PMissingFilesPanel::frameBottom),
                               pool));
    for (FNPath* path : missing) panel->addMissingFile(path);
    panel->run();
}

void PPoolDialogs::beginProgress(const char* title, const char* message, int steps, bool abortable) {
    endProgress();
    aborted = false;
    progress = new UProgressDialog(title, abortable ? &aborted : nullptr, 0);
    progress->setText(message ? message : "");
    progress->setMax(steps);
    progress->show();
}

void PPoolDialogs::beginFilesProgress(const char* title, const char* message, int files) {
    endProgress();
    aborted = false;
    filesProgress = new UMultiStepProgressDialog(title, &aborted, 0);
    filesProgress->setStepText(message ? message : "");
    filesProgress->setStepMax(files);
    progress = filesProgress;
    progress->show();
}

void PPoolDialogs::showFileProgress(const char* text, int position, int maximum) {
    if (!filesProgress) return;
    filesProgress->setText(text ? text : "");
    filesProgress->setMax(maximum);
    filesProgress->setProgress(position);
}

void PPoolDialogs::advanceProgress() {
    if (filesProgress)
        filesProgress->setStepValue(filesProgress->getStepValue() + 1);
    else if (progress)
        progress->setProgress(progress->getProgress() + 1);
}

void PPoolDialogs::endProgress() {
    if (progress) progress->destroy();
    progress = nullptr;
    filesProgress = nullptr;
}

bool PPoolDialogs::askConvertOptions(PConvertOptions& options) {
    FSharedHolder<PPoolConvertOptionsDialog> dialog(new PPoolConvertOptionsDialog);
    dialog->run();
    if (dialog->isCancelled()) return false;
    options = dialog->getOptions();
    return true;
}

bool PPoolDialogs::askTime(const char* title, double& seconds) {
    const TTime start(TTimeDomain::secondsDomain, seconds);
    FSharedHolder<PGetTimeDialog> dialog(new PGetTimeDialog(&start, title));
    dialog->run();
    if (dialog->isCancelled()) return false;
    seconds = dialog->getTime().getValueIn(TTimeDomain::secondsDomain);
    return true;
}

bool PPoolDialogs::askImportOptions(const char* title, PImportOptions& options) {
    FSharedHolder<PPoolImportOptionsDialog> dialog(new PPoolImportOptionsDialog(title, options));
    dialog->run();
    return !dialog->isCancelled();
}

bool PPoolDialogs::chooseFilesToOpen(const char* title, const std::vector<const FFileType*>& types, FNPath* start,
                                     bool videoPreview, bool& extractAudio, std::vector<FNPath*>& chosen) {
    FSharedHolder<CmLinkedList> list(new CmLinkedList);
    list->setOwnership(CmContainer::Ownership::owns);
    for (const FFileType* type : types) list->add(type->clone());
    PFilePreview preview(videoPreview ? PFilePreview::infoFrame | PFilePreview::extractAudioSwitch
                                      : PFilePreview::audioImportFlags);
    UFileSelector selector(UFileSelectorFilter::openSeveral, title, list.get(), 0, start);
    selector.setAddedView(preview.getView());
    const int count = selector.run();
    for (int i = 0; i < count; ++i)
        if (FNPath* path = selector.getPath(i)) chosen.push_back(new FNPath(*path));
    if (UValue* extract = preview.getValue(PFilePreview::extractAudioIndex)) extractAudio = extract->getValue() != 0;
    return count > 0;
}
