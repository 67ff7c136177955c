#include "project/PArrangeWindow.h"

#include "collect/CmTime.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FStream.h"
#include "devices/PAudioDevice.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GApplication.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/grid/UScale.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "program/PStdButton.h"
#include "project/PArrangeSetup.h"
#include "project/PArrangement.h"
#include "project/PProjectInteraction.h"
#include "project/PTrackMixerChannels.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "timeedit/PSnapper.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* backupExtension { ".bak" };
constexpr const char* previousBackupMark { "#" };
constexpr std::int32_t runningState { 3 };
constexpr double zoomLimit { 1.0e9 };
constexpr std::int32_t heightLimit { 100000 };

// The project file's backup: the same name with the backup extension.
FNPath* backupOf(const FNPath* path) {
    CmText base;
    path->getBaseName(base);
    auto* backup = new FNPath(*path);
    backup->setName((std::string(base.getChars()) + backupExtension).c_str());
    return backup;
}

bool modifiedSeconds(FNFileSystem* files, FNPath* path, std::int64_t& seconds) {
    CmTime modified;
    if (!files->exists(path) || !files->getFileTimes(path, &modified, nullptr)) return false;
    seconds = modified.getSeconds();
    return true;
}

std::string formatted(const char* format, const char* text) {
    std::string result(format);
    const auto at = result.find("%s");
    if (at != std::string::npos) result.replace(at, 2, text);
    return result;
}

}  // namespace

// ---- Following -----------------------------------------------------------------------------

bool PArrangeWindow::isTrackMixerOpen() const {
    const UDesktop* desktop = UDesktop::get();
    return desktop && root && root->getTrackMixer() &&
           desktop->findWindow(trackMixerWindowClass, root->getTrackMixer()) != nullptr;
}

void PArrangeWindow::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return MTimeEditor::update(sender, message);
    if (sender == engineDriver) return updateRecordTime();
    if (sender == document.get()) {
        refreshSetupValues();
        updateTitle();
        updateRecordTime();
        return;
    }
    if (sender == root) {
        recordTimeRefresh = true;
        // Tracks added, removed or moved: the track mixer shows them as they stand.
        if (isTrackMixerOpen()) PTrackMixerChannels::follow(root);
        return MTimeEditor::update(sender, message);
    }
    if (sender == showInfoValue) return showInfo(showInfoValue->getValue() != 0);
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && value->getTag() >= PStdButton::openPool && value->getTag() <= PStdButton::openPool + 3) {
        static constexpr int kinds[] { 0, 1, 3, 2 };
        if (value->getValue() != 0) openWindowOfKind(kinds[value->getTag() - PStdButton::openPool], true);
        return;
    }
    MTimeEditor::update(sender, message);
}

bool PArrangeWindow::tick() {
    TGTransport* transport = TGTransport::get();
    const bool recording = transport && transport->getRunState() == runningState && transport->isRecording();
    const UController* controller = UController::get();
    const std::uint32_t now = controller ? controller->getTickCount() : 0;
    if ((recordTimeRefresh || recording) && static_cast<std::int32_t>(now - nextRecordTimeRefresh) >= 0) {
        updateRecordTime();
        nextRecordTimeRefresh = now + recordTimeInterval;
        recordTimeRefresh = true;
    }
    checkTransportRate();
    return MTimeEditor::tick();
}

// A rate the transport took from outside reaches the setup once: the change is
// posted to the message loop, so no alert the setup may show runs inside the timer.
void PArrangeWindow::checkTransportRate() {
    TGTransport* transport = TGTransport::get();
    MProject* projects = MProject::get();
    const PArrangeSetup* setup = document ? document->getSetup() : nullptr;
    if (!transport || !projects || !setup || projects->getActiveRoot() != root) return;
    const float rate = transport->getSampleRate();
    if (rate == seenTransportRate) return;
    seenTransportRate = rate;
    FMessenger* messenger = FMessenger::getGlobal();
    if (rate <= 0.0f || rate == setup->sampleRate || !messenger) return;
    auto* message = new FMessage(transportRateMessage);
    message->addFloatAttribute(rateAttribute, rate);
    messenger->post(this, message);
}

int PArrangeWindow::onTransportRate(FMessage* message) {
    PArrangeSetup* setup = document ? document->getSetup() : nullptr;
    const float rate = message->getFloatAttribute(rateAttribute);
    if (!setup || rate <= 0.0f || rate == setup->sampleRate) return 1;
    setup->sampleRate = rate;
    document->applySetup(true);
    return 1;
}

// ---- Activation ----------------------------------------------------------------------------

void PArrangeWindow::activate() {
    MTimeEditor::activate();
    MProject* projects = MProject::get();
    // The program makes a new or opened project the active one before its window shows: while
    // no editor of this project plays (none at all, or one of another project still open), the
    // window takes the play focus, or the players would follow the other project.
    if (root && (!projects || projects->getActiveRoot() != root || !MTimeEditor::playFocusIsIn(root))) bindModel(true);
    updateRecordTime();
}

void PArrangeWindow::bindModel(bool on) {
    MProject* projects = MProject::get();
    MRoot* previous = projects ? projects->getActiveRoot() : nullptr;
    const bool moving = on && root && previous != root;
    if (moving && previous)
        if (auto* before = dynamic_cast<PArrangement*>(previous->getDocument())) before->losePlayFocus();
    MTimeEditor::bindModel(on);
    if (moving && document) document->takePlayFocus();
}

bool PArrangeWindow::mouseUp(const UPoint& point) {
    return UWindow::mouseUp(point);
}

// ---- Closing -------------------------------------------------------------------------------

bool PArrangeWindow::canClose() {
    if (!UWindow::canClose()) return false;
    if (TGTransport* transport = TGTransport::get()) {
        transport->stop();
        transport->waitForCommands();
    }
    bool backupNewer = document && document->getPath() && backupIsNewer();
    if (document && (document->hasUnsavedChanges() || backupNewer) && !askToSave(backupNewer)) return false;
    if (document && document->getPath()) tidyBackups(backupNewer);
    bindModel(false);
    return true;
}

bool PArrangeWindow::backupIsNewer() const {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files) return false;
    FSharedHolder<FNPath> backup(backupOf(document->getPath()));
    std::int64_t projectTime = 0;
    std::int64_t backupTime = 0;
    if (!modifiedSeconds(files, backup.get(), backupTime)) return false;
    return !modifiedSeconds(files, document->getPath(), projectTime) || backupTime > projectTime;
}

// False when the window must stay: cancelled, or the save failed.
bool PArrangeWindow::askToSave(bool& backupNewer) {
    select();
    const FNPath* path = document->getPath();
    const std::string question =
        path ? formatted(getTranslatedString(&saveQuestionNamed), path->getNameText().getChars())
             : std::string(getTranslatedString(&saveQuestion));
    const int answer =
        PProjectInteraction::alert(question.c_str(), getTranslatedString(&saveButton),
                                   getTranslatedString(&dontSaveButton), getTranslatedString(&cancelButton));
    discardTakesOnClose = answer == 2;
    if (answer == 1) {
        if (!saveForClose()) return false;
        backupNewer = false;
        return true;
    }
    return answer == 2;
}

bool PArrangeWindow::saveForClose() {
    if (!document->getPath()) {
        PProjectInteraction* user = PProjectInteraction::current();
        FSharedHolder<FNPath> chosen(
            user ? user->chooseProjectFileToSave(getTranslatedString(&saveAsTitle), root->getProjectFolder())
                 : nullptr);
        if (chosen) document->setPath(chosen.get());
    }
    auto* application = dynamic_cast<GApplication*>(UApplication::get());
    // Saved under the document's own path, as File > Save does: the file goes on top of the
    // recent files, also when it got its name only now.
    return document->getPath() && application && application->saveDocument(document.get(), nullptr);
}

// The previous generation goes; a newer backup the user did not save over is kept
// as the previous generation, so auto-saved work is never the one copy deleted.
void PArrangeWindow::tidyBackups(bool keepNewerBackup) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files) return;
    FSharedHolder<FNPath> backup(backupOf(document->getPath()));
    FSharedHolder<FNPath> previous(new FNPath(*backup));
    previous->setName((std::string(previousBackupMark) + backup->getNameText().getChars()).c_str());
    if (files->exists(previous.get())) files->deleteFile(previous.get());
    if (keepNewerBackup && files->exists(backup.get())) files->rename(backup.get(), previous->getNameText().getChars());
}

void PArrangeWindow::destroy() {
    UController* controller = UController::get();
    if (controller) controller->showBusyCursor(true);
    storeDefaults();
    if (engineDriver) engineDriver->removeDependent(this);
    engineDriver = nullptr;
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (document) {
        if (discardTakesOnClose) document->deleteUnsavedTakes();
        document->removeDependent(this);
        if (document->getWindow() == this) document->setWindow(nullptr);
        FSharedHolder<PArrangement> closing(document.take());
        if (UApplication* application = UApplication::get()) {
            FMessage closed(closedMessage);
            closed.addObjectAttribute(documentAttribute, closing.get(), false);
            application->handleMessage(&closed);
        }
    }
    MTimeEditor::destroy();
    if (controller) controller->showBusyCursor(false);
}

void PArrangeWindow::storeDefaults() {
    FDefaults* values = windowDefaults();
    if (PSnapper* snapper = getSnapper()) values->setInt(snapModeKey, snapper->getMode());
    values->setInt(showInfoKey, isInfoShown() ? 1 : 0);
    if (getSnapValue()) values->setInt(snapStateKey, getSnapValue()->getValue());
    if (getTimeScale()) getTimeScale()->saveSnapDefaults(values);
}

PSnapper* PArrangeWindow::getSnapper() const {
    return trackViewList ? trackViewList->getSnapper() : nullptr;
}

// ---- Stored window state -------------------------------------------------------------------

bool PArrangeWindow::storeGeometry(FStream* stream) {
    if (!MTimeEditor::storeGeometry(stream)) return false;
    PSnapper* snapper = getSnapper();
    double zoom = 1.0;
    if (trackViewList && trackViewList->getTrackZoom()) zoom = trackViewList->getTrackZoom()->getFactor();
    return stream->writeUInt32(geometryTag) &&
           stream->writeInt16(static_cast<std::int16_t>(showInfoValue->getValue())) &&
           stream->writeInt32(snapper ? snapper->getMode() : 0) &&
           stream->writeInt32(trackList->getHeightZoom()->getValue()) &&
           stream->writeInt32(trackList->getScrollPosition()->getValue()) && stream->writeDouble(zoom) &&
           trackList->writeLayout(stream);
}

bool PArrangeWindow::restoreGeometry(FStream* stream) {
    if (!MTimeEditor::restoreGeometry(stream)) return false;
    std::uint32_t tag = 0;
    if (!stream->readUInt32(tag) || (tag != geometryTag && tag != olderGeometryTag)) return false;
    std::int16_t shown = 0;
    std::int32_t snapMode = 0;
    std::int32_t height = 0;
    std::int32_t scroll = 0;
    double zoom = 1.0;
    if (!stream->readInt16(shown) || !stream->readInt32(snapMode) || !stream->readInt32(height) ||
        !stream->readInt32(scroll) || !stream->readDouble(zoom))
        return false;
    // A block with a value out of range is damaged: none of it is used.
    if (!std::isfinite(zoom) || zoom <= 0.0 || zoom > zoomLimit || height < 0 || height > heightLimit || scroll < 0 ||
        (shown != 0 && shown != 1) || snapMode < 0)
        return false;
    if ((shown != 0) != (showInfoValue->getValue() != 0)) showInfoValue->userSetValue(shown);
    if (PSnapper* snapper = getSnapper()) snapper->setMode(snapMode);
    const UWindowManager* manager = UWindowManager::getInstance();
    const auto restores = [manager](const char* option) { return manager && manager->restoresOption(option); };
    if (restores(UWindowManager::trackHeightOption)) {
        trackList->getHeightZoom()->setValue(height);
        trackList->layoutRows(tag == olderGeometryTag);
    }
    if (restores(UWindowManager::zoomOption) && trackViewList && trackViewList->getTrackZoom())
        trackViewList->getTrackZoom()->setFactor(zoom);
    if (tag == olderGeometryTag) {
        if (restores(UWindowManager::positionOption)) trackList->getScrollPosition()->setValue(scroll);
        return true;
    }
    if (!trackList->readLayout(stream, !restores(UWindowManager::trackHeightOption))) return false;
    if (restores(UWindowManager::positionOption)) {
        FDependencies::getGlobal()->flushDeferred(trackList->getRowScale());
        trackList->getScrollPosition()->setValue(scroll);
    }
    return true;
}
