#pragma once
// The modal dialog "Import from Audio CD": the tracks of the disc in the
// grabber's drive, a grab range per track narrowed on the play bar and
// auditioned, and the grab of the selected tracks into WAVE files. After OK
// the caller imports the grabbed files; after Cancel they are deleted.

#include "collect/FSharedHolder.h"
#include "gui/windows/UModalDialog.h"
#include "storage/FNPath.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class AudioCDGrabber;
class FMessage;
class FNPath;
class PCDPlayControls;
class UMatrixView;
class UOptionMenu;
class UStringList;
class UStringValue;
class UTextButton;

class PAudioCDGrabbingDialog : public UModalDialog {
    TARVEX_CLASS(PAudioCDGrabbingDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t driveTag { 5000 };
    static constexpr std::int32_t speedTag { 5001 };
    static constexpr std::int32_t grabTag { 5002 };
    static constexpr std::int32_t playTag { 5003 };
    static constexpr std::int32_t changeFolderTag { 5004 };
    static constexpr std::int32_t fileNameTag { 5005 };
    static constexpr std::int32_t nameEditTag { 1001 };
    static constexpr std::int32_t idleMessage { 1000 };
    static constexpr int width { 510 };
    static constexpr int height { 570 };
    static constexpr int listRows { 16 };
    static constexpr int sectorsPerSecond { 75 };
    static constexpr int bytesPerSecond { 176400 };
    // Sectors a "Play From" or "Play To" audition lasts (two seconds).
    static constexpr int auditionSectors { 150 };
    static constexpr int restartWaitMs { 5000 };
    static constexpr int startWaitMs { 10000 };
    static constexpr const char* title { "Import from Audio CD" };
    static constexpr const char* grabTitle { "Grab" };
    // What the Grab and Play buttons say while their job runs.
    static constexpr const char* stopTitle { "Stop" };
    static constexpr int grabButtonWidth { 80 };
    static constexpr const char* helpTopic { "audio cd import" };
    // The file name field's first text: the base name of the grabbed files, before the track number.
    static constexpr const char* baseName { "Track" };
    static constexpr const char* fileNameTitle { "File Name" };
    static constexpr const char* grabbedFilesTitle { "Grabbed Files" };
    static constexpr const char* changeFolderTitle { "Change Folder" };
    static constexpr const char* chooseFolderTitle { "Select Destination Folder" };
    static constexpr const char* folderLabel { "Folder: " };
    static constexpr const char* drivesTitle { "Drives" };
    static constexpr const char* speedsTitle { "Speeds" };
    static constexpr const char* unreadableDrive { "???" };
    static constexpr const char* perSecond { "/sec" };
    static constexpr const char* importingText { "Importing: " };
    static constexpr const char* dataText { "[Data]" };
    static constexpr const char* checkText { "\xE2\x9C\x93" };
    static constexpr const char* startCopyMessage { "Start Copy" };
    static constexpr const char* startPlayMessage { "Start Play" };
    static constexpr const char* finishedMessage { "Grabbing Finished" };
    static constexpr const char* fileGrabbedMessage { "File Grabbed" };
    static constexpr const char* pathAttribute { "Path" };

    enum Column : int { grabColumn, trackColumn, lengthColumn, sizeColumn, startColumn, endColumn, columnCount };

    PAudioCDGrabbingDialog();
    // The grabbed files go to the folder (retained); without one, the framework's default folder.
    explicit PAudioCDGrabbingDialog(const FNPath* folder);
    ~PAudioCDGrabbingDialog() override;

    // The time a file still needs, "%d:%02d", from its progress and the milliseconds since it started.
    static std::string remainingText(float percent, std::int64_t elapsedMs);
    // "Importing: " with the file's path and the time left, while grabbing.
    const char* getStatusText() const;

    // What a cell of the track list shows.
    static std::string cellText(AudioCDGrabber& grabber, int row, int column, bool selected);

    bool isCancelled() const { return cancelled; }
    const std::vector<std::string>& getGrabbedFiles() const { return grabbedFiles; }
    int getCurrentRow() const { return currentRow; }
    int getPlayedRow() const { return playedRow; }
    bool isBusy() const;
    UMatrixView* getTrackList() const { return trackList; }
    PCDPlayControls* getPlayControls() const { return playControls; }
    UTextButton* getGrabButton() const { return grabButton; }
    UOptionMenu* getDriveMenu() const { return driveMenu; }
    UOptionMenu* getSpeedMenu() const { return speedMenu; }

    // The handlers of the controls and messages.
    void driveChosen();
    void speedChosen();
    // The destination: the folder with the file name field's text ("Track" when empty).
    void applyDestination();
    void setFileName(const char* text);
    // Asks for another destination folder.
    void changeFolder();
    const char* getFolderText() const;
    void grabPressed();
    void playPressed();
    void okPressed();
    void cancelPressed();
    void trackSelectionChanged();
    void showTrackInPlayBar(int row);
    void barRangeChanged();
    // The in-place editor's text becomes the edited row's track name.
    void trackNameEdited(const UStringValue* value);
    bool markTracksToGrab();
    void setBusy(bool busy, bool play);
    void idle();
    void restart(FMessage* message);

    bool canClose() override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

private:
    class Listener;
    class TrackCells;

    void buildControls();
    void addGrabButton(const UPoint& okTopLeft);
    void deleteGrabbedFiles();
    void enableFileControls(bool enabled);
    void showProgress();
    void fillDriveMenu();
    void fillSpeedMenu();
    void grabFinished();
    void waitForMessages(bool (*done)(PAudioCDGrabbingDialog*), int milliseconds);
    bool playControlsInPlayMode() const;

    AudioCDGrabber* grabber { nullptr };
    bool cancelled { true };
    std::vector<std::string> grabbedFiles;
    FSharedHolder<FNPath> folder;
    UMatrixView* trackList { nullptr };
    UStringList* grabbedList { nullptr };
    PCDPlayControls* playControls { nullptr };
    UTextButton* grabButton { nullptr };
    UStringValue* fileName { nullptr };
    UStringValue* folderText { nullptr };
    UOptionMenu* driveMenu { nullptr };
    UOptionMenu* speedMenu { nullptr };
    UStringValue* status { nullptr };
    int currentRow { -1 };
    int playedRow { -1 };
    int lastEditedRow { -1 };
    // The row whose name the in-place editor holds; -1 none.
    int editedRow { -1 };
    // The job's progress, written by the listener on the job's thread.
    std::atomic<float> percent { -1.0F };
    std::atomic<std::int64_t> fileStartMs { -1 };
    std::mutex fileLock;
    std::string fileInProgress;
    bool restarting { false };
    bool finishedSeen { false };
};
