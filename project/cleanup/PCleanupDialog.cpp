#include "project/cleanup/PCleanupDialog.h"

#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "media/PPoolInteraction.h"
#include "project/cleanup/PCleanupDef.h"
#include "project/cleanup/PCleanupScan.h"
#include "project/cleanup/PCleanupThread.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

TARVEX_DEFINE_CLASS(PCleanupDialog, UModalDialog, 0)

namespace {

UTranslationRecord cleanupTitle { PCleanupDialog::titleText };
UTranslationRecord cleanupAll { PCleanupDialog::allText };
UTranslationRecord cleanupIdle { PCleanupScan::idleText };
UTranslationRecord cleanupSearching { PCleanupScan::searchingText };
UTranslationRecord cleanupMatching { PCleanupScan::matchingText };
UTranslationRecord cleanupReading { PCleanupScan::readingText };
UTranslationRecord cleanupScanning { PCleanupScan::scanningText };
UTranslationRecord cleanupFinished { PCleanupScan::finishedText };
UTranslationRecord cleanupDiskSpace { PCleanupDialog::diskSpaceText };
UTranslationRecord cleanupNoneDeleted { PCleanupDialog::noneDeletedText };
UTranslationRecord cleanupSomeNotDeleted { PCleanupDialog::someNotDeletedText };
UTranslationRecord cleanupDeleteQuestion { PCleanupDialog::deleteQuestion };
UTranslationRecord cleanupFolderTitle { PCleanupDialog::folderTitle };
UTranslationRecord cleanupPathTitle { "Path" };
UTranslationRecord cleanupSizeTitle { "Size" };
UTranslationRecord cleanupSearchFolderText { "Search Folder" };
UTranslationRecord cleanupStartText { "Start" };
UTranslationRecord cleanupSelectAllText { "Select All" };
UTranslationRecord cleanupDeleteText { "Delete" };
UTranslationRecord cleanupCloseText { "Close" };
UTranslationRecord cleanupCancelText { "Cancel" };
UTranslationRecord cleanupOkText { "OK" };

constexpr std::uint32_t cleanupDialogStyle { 0x10000 };
// Lines and whole rows; any number of rows may be selected.
constexpr std::uint32_t cleanupGridStyle { 0x21B };
constexpr std::uint16_t cleanupColumnOptions { 2 };
constexpr int cleanupButtonCount { 5 };
constexpr std::chrono::milliseconds cancelWaitStep { 2 };

const char* cleanupText(UTranslationRecord& record) {
    return getTranslatedString(&record);
}

// The scan thread posts its phases by their English keys; they are translated
// here, on the user-interface thread. A text that is no phase is shown as it is.
const char* cleanupPhaseText(const char* key) {
    struct Phase {
        const char* key;
        UTranslationRecord* record;
    };
    static const Phase phases[] {
        { PCleanupScan::idleText, &cleanupIdle },         { PCleanupScan::searchingText, &cleanupSearching },
        { PCleanupScan::matchingText, &cleanupMatching }, { PCleanupScan::readingText, &cleanupReading },
        { PCleanupScan::scanningText, &cleanupScanning }, { PCleanupScan::finishedText, &cleanupFinished },
    };
    for (const Phase& phase : phases)
        if (std::strcmp(phase.key, key) == 0) return cleanupText(*phase.record);
    return key;
}

int cleanupMetric(const UScheme* scheme, int index, int fallback) {
    return scheme ? scheme->getMetric(index) : fallback;
}

}  // namespace

PCleanupDialog::PCleanupDialog(std::vector<const FFileType*> types)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), cleanupDialogStyle, cleanupText(cleanupTitle)),
      projectTypes(std::move(types)) {
    PCleanupScan::prepareFileTypes();
    build();
    const UScheme* scheme = getScheme();
    const int m = cleanupMetric(scheme, marginMetric, 8);
    const int bw = cleanupMetric(scheme, buttonWidthMetric, 80);
    setSizeLimits(URect(cleanupButtonCount * bw + 6 * m, minimumHeight, maximumWidth, maximumHeight));
    if (UOnlineHelp::isAvailable()) addHelpButton(helpTopic);
    center();
}

// The scan holds the dialog's messages and lists: it is over before they go.
PCleanupDialog::~PCleanupDialog() {
    if (thread) {
        cancelRequested.store(true, std::memory_order_release);
        thread->waitForExit(-1);
    }
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (fileList) fileList->removeDependent(this);
}

void PCleanupDialog::build() {
    const UScheme* scheme = getScheme();
    const int m = cleanupMetric(scheme, marginMetric, 8);
    const int bh = cleanupMetric(scheme, buttonHeightMetric, 24);
    const int bw = cleanupMetric(scheme, buttonWidthMetric, 80);
    const int width = getWidth();
    const int height = getHeight();
    const auto makeButton = [&](const URect& frame, UTranslationRecord& title, std::int32_t tag) {
        auto* button = new UTextButton(frame, 0, nullptr, cleanupText(title));
        button->setClient(this, tag);
        button->setAutosizeFlags(AutosizeFollowRight | AutosizeFollowBottom);
        addSubview(button);
        return button;
    };
    int top = m;
    // "Search Folder" is wider than the other buttons: its button takes the room its title needs.
    const int searchWidth =
        std::max(bw, measureTextWidth(currentSchemeOrDefault().getFont(1), cleanupText(cleanupSearchFolderText)) + 12);
    searchFolderButton = makeButton(URect(m, top, m + searchWidth, top + bh), cleanupSearchFolderText, searchFolderTag);
    searchFolderButton->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop);
    folderLabel = new ULabel(URect(2 * m + searchWidth, top, width - m, top + bh), cleanupText(cleanupAll), 0, 0);
    folderLabel->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
    addSubview(folderLabel);
    top += bh + m;
    statusLine = new ULabel(URect(m, top, width - m, top + bh), cleanupText(cleanupIdle), 0, 0);
    statusLine->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
    addSubview(statusLine);
    top += bh;
    detailLine = new ULabel(URect(m, top, width - m, top + bh), "", 0, 0);
    detailLine->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
    addSubview(detailLine);
    top += bh + m;
    const int buttonTop = height - m - bh;
    auto* columns = new UColumnList(cleanupColumnOptions);
    columns->addColumn(pathColumnWidth, cleanupText(cleanupPathTitle), 10, 0);
    columns->addColumn(sizeColumnWidth, cleanupText(cleanupSizeTitle), 10, 0);
    fileList =
        new UMatrixView(URect(m, top, width - m, buttonTop - m), cleanupGridStyle, new PCleanupDef(&results), columns);
    columns->release();
    fileList->setAutosizeFlags(AutosizeMask);
    fileList->addDependent(this);
    addSubview(fileList);
    int right = width - m;
    const auto nextButton = [&](UTranslationRecord& title, std::int32_t tag) {
        UTextButton* button = makeButton(URect(right - bw, buttonTop, right, buttonTop + bh), title, tag);
        right -= bw + m;
        return button;
    };
    closeButton = nextButton(cleanupCloseText, closeTag);
    startButton = nextButton(cleanupStartText, startTag);
    selectAllButton = nextButton(cleanupSelectAllText, selectAllTag);
    deleteButton = nextButton(cleanupDeleteText, deleteTag);
    selectAllButton->setEnabled(false);
    deleteButton->setEnabled(false);
}

UTextButton* PCleanupDialog::getButton(std::int32_t tag) const {
    switch (tag) {
    case selectAllTag: return selectAllButton;
    case deleteTag: return deleteButton;
    case startTag: return startButton;
    case searchFolderTag: return searchFolderButton;
    case closeTag: return closeButton;
    default: return nullptr;
    }
}

bool PCleanupDialog::isScanning() const {
    return thread != nullptr;
}

bool PCleanupDialog::canClose() {
    return !isScanning();
}

// ---- Buttons and the list -----------------------------------------------------------------------

void PCleanupDialog::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == fileList) return listChanged();
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return UModalDialog::update(sender, message);
    // A push button's value falls back to 0 after each press.
    if (value->getValue() == 0 && getButton(value->getTag())) return;
    switch (value->getTag()) {
    case searchFolderTag: return chooseSearchFolder();
    case startTag: return startScan();
    case closeTag:
        if (isScanning())
            cancelScan();
        else
            close();
        return;
    case selectAllTag: fileList->selectAll(); return listChanged();
    case deleteTag: return deleteSelected();
    default: UModalDialog::update(sender, message);
    }
}

void PCleanupDialog::chooseSearchFolder() {
    PPoolInteraction* user = PPoolInteraction::current();
    FSharedHolder<FNPath> chosen(user ? user->chooseFolder(cleanupText(cleanupFolderTitle), searchFolder.get())
                                      : nullptr);
    if (chosen) {
        if (!searchFolder || !searchFolder->isEqual(chosen.get())) setSearchFolder(chosen.get());
    } else if (searchFolder) {
        setSearchFolder(nullptr);
    }
}

void PCleanupDialog::setSearchFolder(const FNPath* folder) {
    searchFolder.reset(folder ? new FNPath(*folder) : nullptr);
    if (!searchFolder) {
        folderLabel->setTitle(cleanupText(cleanupAll));
        return;
    }
    const CmText full = searchFolder->fullPath();
    folderLabel->setTitle(full.isEmpty() ? searchFolder->getNameText().getChars() : full.getChars());
}

void PCleanupDialog::listChanged() {
    const bool rows = fileList->getRowCount() > 0;
    selectAllButton->setEnabled(rows);
    deleteButton->setEnabled(rows && fileList->getSelectedCount() > 0);
    if (!results.empty() && !isScanning()) showDiskSpace();
}

std::int64_t PCleanupDialog::fileSize(const FNPath* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files || !path) return 0;
    FNPath copy(*path);
    const std::int64_t size = files->getFileSize(&copy);
    return size > 0 ? size : 0;
}

// Every listed file counts, whatever the selection.
void PCleanupDialog::showDiskSpace() {
    double total = 0.0;
    for (const FSharedHolder<FNPath>& file : results) total += static_cast<double>(fileSize(file.get()));
    CmText size;
    FNFileSystem::formatByteSize(total, size);
    const std::string text = std::string(cleanupText(cleanupDiskSpace)) + size.getChars();
    detailLine->setTitle(text.c_str());
}

// ---- The scan ---------------------------------------------------------------------------------

void PCleanupDialog::startScan() {
    if (isScanning() || !startButton->isEnabled()) return;
    cancelRequested.store(false, std::memory_order_release);
    startButton->setEnabled(false);
    searchFolderButton->setEnabled(false);
    closeButton->setTitle(cleanupText(cleanupCancelText));
    statusLine->setTitle(cleanupText(cleanupSearching));
    results.clear();
    fileList->setRowCount(0);
    scan = std::make_unique<PCleanupScan>(searchFolder.get(), projectTypes, cancelRequested);
    thread = std::make_unique<PCleanupThread>(this, scan.get());
    if (!thread->start("FThread")) {
        thread.reset();
        scanFinished();
    }
}

void PCleanupDialog::cancelScan() {
    cancelRequested.store(true, std::memory_order_release);
    UController* controller = UController::get();
    while (isScanning()) {
        if (controller)
            controller->processOneMessage();
        else if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatch();
        if (isScanning()) std::this_thread::sleep_for(cancelWaitStep);
    }
}

int PCleanupDialog::handleMessage(FMessage* message) {
    if (message->isId(statusMessage) || message->isId(detailMessage)) {
        auto* text = dynamic_cast<CmString*>(message->getObjectAttribute(stringAttribute));
        const char* shown = text ? text->getChars() : "";
        if (message->isId(statusMessage))
            statusLine->setTitle(cleanupPhaseText(shown));
        else
            detailLine->setTitle(shown);
        return 1;
    }
    if (message->isId(finishedMessage)) {
        scanFinished();
        return 1;
    }
    return UModalDialog::handleMessage(message);
}

// The thread has posted its last message: it is joined before its lists are taken.
void PCleanupDialog::scanFinished() {
    if (thread) thread->waitForExit(-1);
    thread.reset();
    if (scan) results = scan->takeResults();
    scan.reset();
    startButton->setEnabled(true);
    searchFolderButton->setEnabled(true);
    closeButton->setTitle(cleanupText(cleanupCloseText));
    detailLine->setTitle("");
    fileList->setRowCount(static_cast<int>(results.size()));
    listChanged();
}

// ---- Deleting ---------------------------------------------------------------------------------

// No file mode is changed: whoever may write the folder may delete, as the system decides.
void PCleanupDialog::deleteSelected() {
    std::vector<int> rows;
    double bytes = 0.0;
    for (int row = fileList->getRowCount() - 1; row >= 0; --row) {
        if (!fileList->isRowSelected(row) || row >= static_cast<int>(results.size())) continue;
        rows.push_back(row);
        bytes += static_cast<double>(fileSize(results[static_cast<std::size_t>(row)].get()));
    }
    if (rows.empty()) return;
    CmText size;
    FNFileSystem::formatByteSize(bytes, size);
    char question[256];
    std::snprintf(question, sizeof question, cleanupText(cleanupDeleteQuestion), static_cast<int>(rows.size()),
                  size.getChars());
    if (PPoolInteraction::askCurrent(question, cleanupText(cleanupDeleteText), cleanupText(cleanupCancelText)) != 1)
        return;
    UController* controller = UController::get();
    if (controller) controller->showBusyCursor(true);
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    int failures = 0;
    for (int row : rows) {
        FSharedHolder<FNPath> file(new FNPath(*results[static_cast<std::size_t>(row)]));
        const bool deleted = files && (files->deleteFile(file.get()) || !files->exists(file.get()));
        if (!deleted) {
            ++failures;
            continue;
        }
        fileList->deselectRow(row);
        results.erase(results.begin() + row);
    }
    if (controller) controller->showBusyCursor(false);
    fileList->deselectAll();
    fileList->setRowCount(static_cast<int>(results.size()));
    fileList->invalidate();
    listChanged();
    if (failures == 0) return;
    const bool none = failures == static_cast<int>(rows.size());
    PPoolInteraction::askCurrent(cleanupText(none ? cleanupNoneDeleted : cleanupSomeNotDeleted),
                                 cleanupText(cleanupOkText));
}
