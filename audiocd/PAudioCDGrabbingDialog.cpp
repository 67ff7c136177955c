#include "audiocd/PAudioCDGrabbingDialog.h"

#include "audiocd/AudioCDGrabber.h"
#include "audiocd/GrabListener.h"
#include "audiocd/PCDPlayBar.h"
#include "audiocd/PCDPlayControls.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/application/UController.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/grid/UStringList.h"
#include "gui/menus/UMenu.h"
#include "gui/values/USecondsValue.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

TARVEX_DEFINE_CLASS(PAudioCDGrabbingDialog, UModalDialog, 0)

namespace {

struct ColumnSpec {
    const char* title;
    int width;
};
constexpr ColumnSpec columns[] { { "Grab", 70 }, { "Track", 90 },      { "Length", 70 },
                                 { "Size", 90 }, { "Grab Start", 70 }, { "Grab End", 70 } };
constexpr int fallbackMetric { 20 };
constexpr int playControlsHeight { 56 };
constexpr int cellMargin { 2 };

}  // namespace

// Draws the track list's cells from the grabber.
class PAudioCDGrabbingDialog::TrackCells : public UMatrixDef {
public:
    explicit TrackCells(PAudioCDGrabbingDialog* dialog) : dialog(dialog) { }
    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override {
        if (!dialog->grabber || !port) return false;
        const bool selected = getView() && getView()->isRowSelected(row);
        const std::string text = cellText(*dialog->grabber, row, columnId, selected);
        port->drawTextInRect(text.c_str(), cell, 0, cellMargin);
        return true;
    }
    // A click on a name opens an editor over it; its value comes back to the dialog under the editor's tag.
    bool cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool) override {
        UMatrixView* view = getView();
        if (columnId != trackColumn || !dialog->grabber || !view || row < 0 || row >= view->getRowCount()) {
            return false;
        }
        CmText name;
        dialog->grabber->getTrackFileName(row, name);
        dialog->editedRow = row;
        const URect place(cell.left, cell.top, cell.right - 1, cell.bottom - 1);
        auto* editor = new UTextEdit(place, 0, name.getChars(), nullptr);
        editor->setDisplayOption(UTextDisplay::alignLeft);
        editor->setClient(dialog, nameEditTag);
        view->setEditControl(editor);
        return true;
    }

private:
    PAudioCDGrabbingDialog* dialog;
};

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Hears the job on its thread: the progress goes to atomics the idle tick
// shows, everything else reaches the dialog as posted messages.
class PAudioCDGrabbingDialog::Listener : public GrabListener {
public:
    explicit Listener(PAudioCDGrabbingDialog* dialog) : dialog(dialog) { }
    void fileGrabbed(const FNPath& path) override {
        dialog->fileStartMs = -1;
        auto* message = new FMessage(fileGrabbedMessage);
        message->addObjectAttribute(pathAttribute, new FNPath(path), true);
        post(message);
    }
    void grabFinished() override {
        dialog->percent = -1.0F;
        post(new FMessage(finishedMessage));
    }
    void fileStarted(const FNPath& path, int) override {
        CmText full;
        path.getFullPath(full);
        {
            const std::lock_guard<std::mutex> hold(dialog->fileLock);
            dialog->fileInProgress = full.getChars();
        }
        dialog->fileStartMs = nowMs();
        dialog->percent = 0.0F;
    }
    void progress(float value) override {
        if (dialog->fileStartMs < 0) dialog->fileStartMs = nowMs();
        dialog->percent = value;
    }

private:
    void post(FMessage* message) {
        if (FMessenger* messenger = FMessenger::getGlobal()) {
            messenger->post(dialog, message);
        } else {
            message->release();
        }
    }
    PAudioCDGrabbingDialog* dialog;
};

PAudioCDGrabbingDialog::PAudioCDGrabbingDialog() = default;

PAudioCDGrabbingDialog::PAudioCDGrabbingDialog(const FNPath* destination)
    : UModalDialog(URect(0, 0, width, height), 1, title), grabber(AudioCDGrabber::getGlobal()) {
    if (destination) {
        folder.reset(new FNPath(*destination));
    } else {
        folder.reset(new FNPath(AudioCDGrabber::defaultDestination()));
        folder->ascend();
    }
    UController* controller = UController::get();
    if (controller) controller->showBusyCursor(true);
    if (grabber) grabber->initialize();
    if (controller) controller->showBusyCursor(false);
    buildControls();
    if (grabber) grabber->setListener(std::make_unique<Listener>(this));
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 4;
    const int h = scheme ? scheme->getMetric(buttonHeightMetric) : fallbackMetric;
    UPoint okTopLeft(getWidth() - m, getHeight() - m - h);
    addOkCancelButtons(okTag, cancelTag, &okTopLeft);
    addGrabButton(okTopLeft);
    addHelpButton(helpTopic);
    applyDestination();
    if (controller) controller->addIdleTask(this);
}

PAudioCDGrabbingDialog::~PAudioCDGrabbingDialog() {
    if (grabber) {
        if (isBusy()) grabber->stop();
        // The job ends before its listener goes: it may still be reporting its end.
        grabber->shutdown();
        grabber->setListener(nullptr);
    }
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
}

void PAudioCDGrabbingDialog::buildControls() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 4;
    const int h = scheme ? scheme->getMetric(buttonHeightMetric) : fallbackMetric;
    const int w = getWidth() - 2 * m;
    auto* list = new UColumnList(0);
    for (const ColumnSpec& column : columns) list->addColumn(column.width, column.title, column.width, 0);
    const int rowHeight = scheme ? scheme->getMetric(UMatrixView::rowHeightMetric) : fallbackMetric;
    int top = m;
    trackList = new UMatrixView(URect(m, top, m + w, top + listRows * rowHeight), UMatrixView::rowListMode,
                                new TrackCells(this), list);
    list->release();
    trackList->setRowCount(grabber ? grabber->readTrackCount() : 0);
    trackList->addDependent(this);
    addSubview(trackList);
    top += listRows * rowHeight + m;
    const bool speedControl = grabber && !(grabber->getStateFlags() & AudioCDGrabber::noSpeedControlFlag);
    const int driveWidth = speedControl ? (w - m) / 2 : w;
    driveMenu =
        new UOptionMenu(URect(m, top, m + driveWidth, top + h), 0, new UMenu(drivesTitle), drivesTitle, -1, false);
    driveMenu->setClient(this, driveTag);
    addSubview(driveMenu);
    if (speedControl) {
        speedMenu = new UOptionMenu(URect(2 * m + driveWidth, top, m + w, top + h), 0, new UMenu(speedsTitle),
                                    speedsTitle, -1, false);
        speedMenu->setClient(this, speedTag);
        addSubview(speedMenu);
    }
    fillDriveMenu();
    fillSpeedMenu();
    top += h + m;
    if (grabber && (grabber->getStateFlags() & AudioCDGrabber::canPlayFlag)) {
        playControls = new PCDPlayControls(URect(m, top, m + w, top + playControlsHeight), this);
        playControls->getPlayButton()->setClient(this, playTag);
        playControls->getBar()->setDirectRestart(grabber->getStateFlags() & AudioCDGrabber::playThreadFlag);
        addSubview(playControls);
        showTrackInPlayBar(-1);
    }
    top += playControlsHeight + m;
    fileName = new UStringValue(baseName);
    constexpr int folderButtonWidth { 110 };
    auto* nameField = new UTextEdit(URect(m, top, m + w - folderButtonWidth - m, top + h), 0, fileName, fileNameTitle);
    nameField->setClient(this, fileNameTag);
    addSubview(nameField);
    fileName->release();
    auto* folderButton =
        new UTextButton(URect(m + w - folderButtonWidth, top, m + w, top + h), 0, nullptr, changeFolderTitle);
    folderButton->setClient(this, changeFolderTag);
    addSubview(folderButton);
    top += h + m;
    CmText shown;
    folder->getFullPath(shown);
    folderText = new UStringValue(shown.getChars());
    addSubview(new ULabel(URect(m, top, m + 60, top + h), folderLabel, ULabel::alignLeft, 0));
    addSubview(new UTextDisplay(URect(m + 60, top, m + w, top + h), 0, folderText, nullptr));
    folderText->release();
    top += h + m;
    status = new UStringValue("");
    addSubview(new UTextDisplay(URect(m, top, m + w, top + h), 0, status, nullptr));
    status->release();
    top += h + m;
    grabbedList = new UStringList(URect(m, top, m + w, getHeight() - 2 * m - h), 0, grabbedFilesTitle);
    addSubview(grabbedList);
}

// Left of OK: the row's left end belongs to the Help button.
void PAudioCDGrabbingDialog::addGrabButton(const UPoint& okTopLeft) {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(marginMetric) : 4;
    const int h = scheme ? scheme->getMetric(buttonHeightMetric) : fallbackMetric;
    const URect place(okTopLeft.x - m - grabButtonWidth, okTopLeft.y, okTopLeft.x - m, okTopLeft.y + h);
    grabButton = new UTextButton(place, 0, nullptr, grabTitle);
    grabButton->setClient(this, grabTag);
    addSubview(grabButton);
}

bool PAudioCDGrabbingDialog::isBusy() const {
    return grabber && grabber->isBusy();
}

// ---- Cells ------------------------------------------------------------------------------------

std::string PAudioCDGrabbingDialog::cellText(AudioCDGrabber& grabber, int row, int column, bool selected) {
    const bool audio = grabber.isAudioTrack(row);
    if (column == trackColumn) {
        CmText name;
        grabber.getTrackFileName(row, name);
        return name.getChars();
    }
    if (column == grabColumn) return audio ? (selected ? checkText : "") : dataText;
    if (!audio) return "";
    const std::int32_t length = grabber.getTrackLength(row);
    char text[64] = "";
    switch (column) {
    case lengthColumn:
        std::snprintf(text, sizeof text, "%d:%02d", length / 4500, length / sectorsPerSecond % 60);
        return text;
    case sizeColumn: {
        CmText size;
        FNFileSystem::formatByteSize(static_cast<double>(length) / sectorsPerSecond * bytesPerSecond, size);
        return size.getChars();
    }
    case startColumn:
        return USecondsValue::formatSeconds(grabber.getGrabStart(row) / sectorsPerSecond,
                                            USecondsValue::hoursWhenNeeded);
    case endColumn:
        return USecondsValue::formatSeconds((grabber.getGrabStart(row) + grabber.getGrabLength(row)) / sectorsPerSecond,
                                            USecondsValue::hoursWhenNeeded);
    default: return "";
    }
}

std::string PAudioCDGrabbingDialog::remainingText(float percent, std::int64_t elapsedMs) {
    const double x = percent / 100.0;
    if (!(x > 0.0) || elapsedMs <= 0) return "";
    const auto seconds = static_cast<int>((1.0 - x) / (x / static_cast<double>(elapsedMs)) / 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

const char* PAudioCDGrabbingDialog::getStatusText() const {
    return status->getText().getChars();
}

void PAudioCDGrabbingDialog::showProgress() {
    const float value = percent;
    if (value < 0.0F) return;
    std::string text = importingText;
    {
        const std::lock_guard<std::mutex> hold(fileLock);
        text += fileInProgress;
    }
    const std::int64_t started = fileStartMs;
    if (started >= 0) {
        const std::string left = remainingText(value, nowMs() - started);
        if (!left.empty()) text += "  " + left;
    }
    if (text != getStatusText()) status->setText(text.c_str());
}

// ---- Drives and speeds ------------------------------------------------------------------------

void PAudioCDGrabbingDialog::fillDriveMenu() {
    if (!grabber || !driveMenu) return;
    auto* menu = new UMenu(drivesTitle);
    for (int i = 0; i < grabber->getDriveCount(); ++i) {
        CmText name;
        menu->appendItem(grabber->getDriveName(i, name) ? name.getChars() : unreadableDrive, 0, nullptr);
    }
    driveMenu->setMenu(menu);
    driveMenu->getValueObject()->setNotifyEnabled(false);
    driveMenu->getValueObject()->setValue(std::max(0, grabber->getDriveIndex()));
    driveMenu->getValueObject()->setNotifyEnabled(true);
}

void PAudioCDGrabbingDialog::fillSpeedMenu() {
    if (!grabber || !speedMenu) return;
    auto* menu = new UMenu(speedsTitle);
    for (int i = 0; i < grabber->getSpeedCount(); ++i) {
        CmText size;
        FNFileSystem::formatByteSize(grabber->getSpeed(i), size);
        const std::string text = std::string(size.getChars()) + perSecond;
        menu->appendItem(text.c_str(), 0, nullptr);
    }
    speedMenu->setMenu(menu);
    speedMenu->getValueObject()->setNotifyEnabled(false);
    speedMenu->getValueObject()->setValue(grabber->getSpeedIndex());
    speedMenu->getValueObject()->setNotifyEnabled(true);
}

void PAudioCDGrabbingDialog::driveChosen() {
    if (!grabber || isBusy()) return;
    const int before = grabber->getDriveIndex();
    if (!grabber->selectDrive(driveMenu->getValueObject()->getValue())) return;
    trackList->setRowCount(grabber->readTrackCount());
    trackList->invalidate();
    if (speedMenu && (before != grabber->getDriveIndex() || speedMenu->getMenu()->getItemCount() == 0)) {
        fillSpeedMenu();
    }
}

void PAudioCDGrabbingDialog::speedChosen() {
    if (!grabber || isBusy() || !speedMenu) return;
    grabber->setSpeed(speedMenu->getValueObject()->getValue());
}

// ---- Buttons ----------------------------------------------------------------------------------

void PAudioCDGrabbingDialog::applyDestination() {
    if (!grabber || !folder) return;
    const char* text = fileName ? fileName->getText().getChars() : "";
    FNPath destination(*text ? text : baseName, folder.get(), FNPath::fileKind);
    grabber->setDestination(destination);
}

void PAudioCDGrabbingDialog::changeFolder() {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files || isBusy()) return;
    FNPath* chosen = files->chooseFolderDialog(chooseFolderTitle, folder.get());
    if (!chosen) return;
    folder.reset(chosen);
    CmText shown;
    folder->getFullPath(shown);
    folderText->setText(shown.getChars());
    applyDestination();
}

const char* PAudioCDGrabbingDialog::getFolderText() const {
    return folderText->getText().getChars();
}

void PAudioCDGrabbingDialog::setFileName(const char* text) {
    fileName->setText(text);
    applyDestination();
    trackList->invalidate();
}

bool PAudioCDGrabbingDialog::markTracksToGrab() {
    if (!grabber) return false;
    bool any = false;
    for (int row = 0; row < trackList->getRowCount(); ++row) {
        const bool on = trackList->isRowSelected(row) && grabber->isAudioTrack(row);
        grabber->selectTrack(row, on);
        any = any || on;
    }
    return any;
}

void PAudioCDGrabbingDialog::grabPressed() {
    if (!grabber) return;
    if (isBusy()) {
        grabber->stop();
        return;
    }
    if (!markTracksToGrab()) return;
    applyDestination();
    if (grabber->getStateFlags() & AudioCDGrabber::grabThreadFlag) {
        if (grabber->startGrab()) setBusy(true, false);
    } else if (FMessenger* messenger = FMessenger::getGlobal()) {
        messenger->post(this, new FMessage(startCopyMessage));
    }
}

void PAudioCDGrabbingDialog::playPressed() {
    if (!grabber) return;
    const bool ownThread = grabber->getStateFlags() & AudioCDGrabber::playThreadFlag;
    if (isBusy()) {
        grabber->stop();
        if (ownThread) setBusy(false, false);
        return;
    }
    if (!markTracksToGrab()) return;
    if (!ownThread) {
        if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(this, new FMessage(startPlayMessage));
        return;
    }
    if (grabber->startPlay()) {
        playedRow = currentRow;
        setBusy(true, true);
    }
}

void PAudioCDGrabbingDialog::okPressed() {
    if (isBusy()) return;
    cancelled = false;
    close();
}

void PAudioCDGrabbingDialog::cancelPressed() {
    if (isBusy()) return;
    cancelled = true;
    deleteGrabbedFiles();
    close();
}

// Escape and the close box end the dialog as Cancel does: never while a job runs, and
// the files grabbed so far go, since the caller imports nothing after a cancel.
bool PAudioCDGrabbingDialog::canClose() {
    if (isBusy()) return false;
    if (cancelled) deleteGrabbedFiles();
    return UModalDialog::canClose();
}

void PAudioCDGrabbingDialog::deleteGrabbedFiles() {
    FNFileSystem files;
    for (const std::string& path : grabbedFiles) {
        FNPath file(path.c_str(), FNPath::fileKind);
        files.deleteFile(&file);
    }
    grabbedFiles.clear();
    grabbedList->removeAll();
}

// ---- Track and bar ----------------------------------------------------------------------------

bool PAudioCDGrabbingDialog::playControlsInPlayMode() const {
    return playControls && playControls->getBar()->isPlayMode();
}

void PAudioCDGrabbingDialog::trackSelectionChanged() {
    if (!grabber || (isBusy() && !playControlsInPlayMode())) return;
    int row = -1;
    for (int r = 0; r < trackList->getRowCount() && row < 0; ++r) {
        if (trackList->isRowSelected(r) && grabber->isAudioTrack(r)) row = r;
    }
    if (row == currentRow) {
        if (playControlsInPlayMode()) markTracksToGrab();
        return;
    }
    currentRow = row;
    showTrackInPlayBar(row);
    if (playControlsInPlayMode() && row >= 1) {
        playControls->getBar()->setPosition(-1.0F);
        FMessenger* messenger = FMessenger::getGlobal();
        if (!messenger) return;
        messenger->removePending(this, nullptr);
        auto* replay = new FMessage(PCDPlayBar::restartMessage);
        replay->addIntAttribute(PCDPlayBar::replayAllAttribute, 1);
        messenger->post(this, replay);
    }
}

void PAudioCDGrabbingDialog::showTrackInPlayBar(int row) {
    if (!playControls) return;
    PCDPlayBar* bar = playControls->getBar();
    if (row < 0 || !grabber) {
        bar->setEnabled(false);
        playControls->setTrackNumber(-1);
        return;
    }
    bar->setEnabled(true);
    const std::int32_t length = grabber->getTrackLength(row);
    float from = 0.0F;
    float to = 1.0F;
    if (length > 0) {
        bar->setDuration(static_cast<float>(length) / sectorsPerSecond);
        const std::int32_t start = grabber->getGrabStart(row);
        from = static_cast<float>(start) / static_cast<float>(length);
        to = static_cast<float>(start + grabber->getGrabLength(row)) / static_cast<float>(length);
    } else {
        bar->setEnabled(false);
    }
    bar->setRange(from, to, false);
    bar->setPosition(from);
    playControls->setTrackNumber(row + 1);
}

void PAudioCDGrabbingDialog::barRangeChanged() {
    if (currentRow < 0 || !grabber) return;
    const std::int32_t length = grabber->getTrackLength(currentRow);
    const PCDPlayBar* bar = playControls->getBar();
    const auto start = static_cast<std::int32_t>(static_cast<float>(length) * bar->getFrom());
    const auto end = static_cast<std::int32_t>(static_cast<float>(length) * bar->getTo());
    grabber->setGrabStart(currentRow, start);
    grabber->setGrabLength(currentRow, end - start);
    lastEditedRow = currentRow;
    trackList->redrawRow(currentRow);
}

// ---- Busy -------------------------------------------------------------------------------------

// OK, Cancel, the file name and Change Folder stay out of reach while a job writes into the folder.
void PAudioCDGrabbingDialog::enableFileControls(bool enabled) {
    auto apply = [](UView* view, void* userValue) {
        auto* control = dynamic_cast<UControl*>(view);
        if (control == nullptr || control->getValueObject() == nullptr) return false;
        const std::int32_t tag = control->getValueObject()->getTag();
        if (tag == okTag || tag == cancelTag || tag == fileNameTag || tag == changeFolderTag)
            control->setEnabled(*static_cast<bool*>(userValue));
        return false;
    };
    findSubview(apply, &enabled);
}

void PAudioCDGrabbingDialog::setBusy(bool busy, bool play) {
    enableFileControls(!busy);
    grabButton->setEnabled(!busy || !play);
    if (busy) {
        if (play && playControls) {
            playControls->getBar()->setPlayMode(true);
            playControls->getPlayButton()->setTitle(stopTitle);
        } else {
            trackList->setEnabled(false);
            grabButton->setTitle(stopTitle);
            if (playControls) playControls->getPlayButton()->setEnabled(false);
            status->setText("");
        }
        return;
    }
    grabButton->setTitle(grabTitle);
    trackList->setEnabled(true);
    if (!playControls) return;
    playControls->getPlayButton()->setTitle(PCDPlayControls::playTitle);
    playControls->getPlayButton()->setEnabled(true);
    if (playControls->getBar()->isPlayMode()) {
        playControls->getBar()->setPlayMode(false);
        if (currentRow != playedRow) showTrackInPlayBar(currentRow);
    }
    playedRow = -1;
}

// ---- Messages ---------------------------------------------------------------------------------

void PAudioCDGrabbingDialog::idle() {
    if (restarting || !grabber) return;
    if (isBusy()) {
        if (!playControlsInPlayMode()) {
            showProgress();
            return;
        }
        int working = grabber->getCurrentTrack();
        if (working < 0) working = currentRow;
        PCDPlayBar* bar = playControls->getBar();
        if (bar->isTracking() && working != playedRow) return;
        const std::int32_t length = grabber->getTrackLength(working);
        if (length > 0) {
            bar->setPosition(static_cast<float>(grabber->getPlayPosition()) / static_cast<float>(length));
        }
        if (working != playedRow) {
            playedRow = working;
            showTrackInPlayBar(working);
        }
        return;
    }
    if (grabber->getDriveCount() != driveMenu->getMenu()->getItemCount()) {
        fillDriveMenu();
        driveChosen();
    }
    const int count = grabber->readTrackCount();
    if (count != trackList->getRowCount()) {
        trackList->setRowCount(count);
        trackList->invalidate();
    }
}

void PAudioCDGrabbingDialog::grabFinished() {
    status->setText("");
    if (restarting) {
        finishedSeen = true;
    } else if (playControls && playControls->getBar()->isTracking()) {
        playControls->getBar()->setPosition(-1.0F);
    } else {
        setBusy(false, false);
    }
}

void PAudioCDGrabbingDialog::waitForMessages(bool (*done)(PAudioCDGrabbingDialog*), int milliseconds) {
    UController* controller = UController::get();
    if (!controller) return;
    const std::uint32_t start = controller->getTickCount();
    while (!done(this) && controller->getTickCount() - start < static_cast<std::uint32_t>(milliseconds)) {
        if (!controller->processNextMessage()) break;
    }
}

void PAudioCDGrabbingDialog::restart(FMessage* message) {
    if ((currentRow < 0 && playedRow < 0) || !playControls || !grabber) return;
    const bool ownThread = grabber->getStateFlags() & AudioCDGrabber::playThreadFlag;
    const bool flowing = grabber->getStateFlags() & AudioCDGrabber::playDataFlag;
    if (!ownThread && flowing) {
        restarting = true;
        grabber->stop();
        if (FMessenger* messenger = FMessenger::getGlobal()) messenger->post(this, new FMessage(*message));
        return;
    }
    restarting = true;
    const float p = message->getFloatAttribute(PCDPlayBar::positionAttribute);
    const bool replayAll = message->getIntAttribute(PCDPlayBar::replayAllAttribute) != 0;
    bool replayMarked = false;
    PCDPlayBar* bar = playControls->getBar();
    if (replayAll && bar->isPlayMode()) {
        markTracksToGrab();
        replayMarked = true;
    }
    if (!bar->isPlayMode()) {
        if (playedRow < 0) {
            playedRow = currentRow;
            markTracksToGrab();
            replayMarked = true;
        }
        setBusy(true, true);
    }
    const std::int32_t length = grabber->getTrackLength(playedRow);
    const std::int32_t keptStart = grabber->getGrabStart(playedRow);
    const std::int32_t keptLength = grabber->getGrabLength(playedRow);
    const auto v = static_cast<std::int32_t>(static_cast<float>(length) * p);
    std::int32_t start = v;
    std::int32_t end = length;
    if (message->getIntAttribute(PCDPlayBar::playToAttribute)) {
        start = std::max(0, v - auditionSectors);
        end = v;
        grabber->selectAllTracks(false);
        replayMarked = true;
    } else if (message->getIntAttribute(PCDPlayBar::playFromAttribute)) {
        grabber->selectAllTracks(false);
        replayMarked = true;
        end = v + auditionSectors;
    }
    if (!replayAll) {
        grabber->setGrabStart(playedRow, start);
        grabber->setGrabLength(playedRow, end - start);
    }
    UController* controller = UController::get();
    if (controller) controller->showBusyCursor(true);
    if (ownThread && flowing) {
        finishedSeen = false;
        grabber->stop();
        waitForMessages([](PAudioCDGrabbingDialog* d) { return d->finishedSeen; }, restartWaitMs);
    }
    if (!replayMarked) {
        for (int row = 0; row < playedRow; ++row) grabber->selectTrack(row, false);
    }
    if (!replayAll) grabber->selectTrack(playedRow, true);
    bool failed = false;
    if (ownThread) {
        if (grabber->startPlay()) {
            waitForMessages(
                [](PAudioCDGrabbingDialog* d) {
                    return (d->grabber->getStateFlags() & AudioCDGrabber::playDataFlag) != 0;
                },
                startWaitMs);
            failed = !(grabber->getStateFlags() & AudioCDGrabber::playDataFlag);
        } else {
            failed = true;
        }
        if (controller) controller->showBusyCursor(false);
        grabber->setGrabStart(playedRow, keptStart);
        grabber->setGrabLength(playedRow, keptLength);
        restarting = false;
        if (failed) setBusy(false, false);
        return;
    }
    if (controller) controller->showBusyCursor(false);
    restarting = false;
    lastEditedRow = -1;
    grabber->startPlay();
    if (lastEditedRow != playedRow) {
        grabber->setGrabStart(playedRow, keptStart);
        grabber->setGrabLength(playedRow, keptLength);
    }
}

void PAudioCDGrabbingDialog::trackNameEdited(const UStringValue* value) {
    if (!grabber || editedRow < 0 || !value) return;
    const int row = editedRow;
    editedRow = -1;
    grabber->setTrackName(row, value->getText().getChars());
    trackList->redrawRow(row);
}

void PAudioCDGrabbingDialog::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == trackList) {
        if (message == UMatrixView::selectionChanged) trackSelectionChanged();
        return;
    }
    if (playControls && sender == playControls->getBar()) {
        if (message == PCDPlayBar::rangeChanged) barRangeChanged();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case okTag: okPressed(); break;
    case cancelTag: cancelPressed(); break;
    case changeFolderTag: changeFolder(); break;
    case nameEditTag: trackNameEdited(dynamic_cast<UStringValue*>(value)); break;
    case fileNameTag:
        applyDestination();
        trackList->invalidate();
        break;
    case driveTag: driveChosen(); break;
    case speedTag: speedChosen(); break;
    case grabTag: grabPressed(); break;
    case playTag: playPressed(); break;
    default: UModalDialog::update(sender, message); break;
    }
}

int PAudioCDGrabbingDialog::handleMessage(FMessage* message) {
    if (message->isId(idleMessage)) {
        idle();
    } else if (message->isNamed(finishedMessage)) {
        grabFinished();
    } else if (message->isNamed(fileGrabbedMessage)) {
        if (auto* path = static_cast<FNPath*>(message->getObjectAttribute(pathAttribute))) {
            CmText full;
            path->getFullPath(full);
            grabbedFiles.emplace_back(full.getChars());
            grabbedList->addString(full.getChars());
        }
    } else if (message->isNamed(startCopyMessage)) {
        setBusy(true, false);
        if (grabber) grabber->startGrab();
    } else if (message->isNamed(startPlayMessage)) {
        setBusy(true, true);
        if (grabber) grabber->startPlay();
    } else if (message->isNamed(PCDPlayBar::restartMessage)) {
        restart(message);
    } else {
        return UModalDialog::handleMessage(message);
    }
    return 1;
}
