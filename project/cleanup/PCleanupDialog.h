#pragma once

// "Cleanup Tarvex Project Folders": scans a folder (or every fixed drive) on
// a thread of its own for files no project or pool uses (PCleanupScan), lists
// them with their sizes and deletes the ones the user picks. The scan talks to
// the dialog only through posted messages; the dialog cannot close while it runs.

#include "collect/FSharedHolder.h"
#include "gui/windows/UModalDialog.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class FFileType;
class FNPath;
class PCleanupScan;
class PCleanupThread;
class ULabel;
class UMatrixView;
class UTextButton;

class PCleanupDialog : public UModalDialog {
    TARVEX_CLASS(PCleanupDialog)

    static constexpr const char* titleText { "Cleanup Tarvex Project Folders" };
    static constexpr const char* helpTopic { "cleanup" };
    static constexpr const char* allText { "All" };
    static constexpr const char* diskSpaceText { "Diskspace used: " };
    static constexpr const char* folderTitle { "Set Search Folder" };
    static constexpr const char* noneDeletedText { "The selection could not be deleted!" };
    static constexpr const char* someNotDeletedText { "Not all files could be deleted!" };
    static constexpr const char* deleteQuestion { "Delete %d file(s) (%s)?" };
    // Messages of the scan thread.
    static constexpr std::int32_t statusMessage { 9999 };
    static constexpr std::int32_t detailMessage { 10000 };
    static constexpr std::int32_t finishedMessage { 10001 };
    static constexpr const char* stringAttribute { "String" };
    enum Tag : std::int32_t {
        selectAllTag = 1000,
        deleteTag = 1001,
        startTag = 1002,
        searchFolderTag = 1003,
        closeTag = -1
    };
    static constexpr int dialogWidth { 500 };
    static constexpr int dialogHeight { 480 };
    static constexpr int minimumHeight { 200 };
    static constexpr int maximumWidth { 5000 };
    static constexpr int maximumHeight { 8000 };
    static constexpr int pathColumnWidth { 380 };
    static constexpr int sizeColumnWidth { 100 };

    // The complete dialog; the project types are those the scan reads as projects.
    explicit PCleanupDialog(std::vector<const FFileType*> projectTypes = {});
    ~PCleanupDialog() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    // Not while a scan runs: neither the close box nor Escape ends it then.
    bool canClose() override;

    // Null: every fixed drive.
    void setSearchFolder(const FNPath* folder);
    const FNPath* getSearchFolder() const { return searchFolder.get(); }
    void startScan();
    // Asks the scan to end and handles messages until it has.
    void cancelScan();
    bool isScanning() const;
    // Deletes the selected rows' files (after one question with their count and size).
    void deleteSelected();

    const std::vector<FSharedHolder<FNPath>>& getResults() const { return results; }
    UMatrixView* getFileList() const { return fileList; }
    ULabel* getStatusLine() const { return statusLine; }
    ULabel* getDetailLine() const { return detailLine; }
    ULabel* getFolderLabel() const { return folderLabel; }
    UTextButton* getButton(std::int32_t tag) const;

    // The file's size, 0 when it cannot be read.
    static std::int64_t fileSize(const FNPath* path);

private:
    void build();
    void chooseSearchFolder();
    void listChanged();
    void scanFinished();
    void showDiskSpace();

    UTextButton* selectAllButton { nullptr };
    UTextButton* deleteButton { nullptr };
    UTextButton* startButton { nullptr };
    UTextButton* searchFolderButton { nullptr };
    UTextButton* closeButton { nullptr };
    UMatrixView* fileList { nullptr };
    ULabel* statusLine { nullptr };
    ULabel* detailLine { nullptr };
    ULabel* folderLabel { nullptr };
    FSharedHolder<FNPath> searchFolder;
    std::vector<FSharedHolder<FNPath>> results;
    std::vector<const FFileType*> projectTypes;
    std::unique_ptr<PCleanupScan> scan;
    std::unique_ptr<PCleanupThread> thread;
    std::atomic<bool> cancelRequested { false };
};
