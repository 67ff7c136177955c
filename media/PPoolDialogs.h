#pragma once

// The program's answers to the pool's questions: alerts, the file and folder
// selection dialogs, the file finder and the "Resolve Missing Files" dialog.

#include "media/PPoolInteraction.h"

class UMultiStepProgressDialog;
class UProgressDialog;

class PPoolDialogs : public PPoolInteraction {
public:
    // The file finder's flags for a missing file: threaded, a wide grid, a status line.
    static constexpr int searchFlags { 0x1A };
    static constexpr const char* searchTitle { "Search for File" };

    int ask(const char* text, const char* button1, const char* button2, const char* button3) override;
    int askWithDontAskAgain(const char* text, const char* button1, const char* button2, const char* button3,
                            bool& ticked) override;
    FNPath* chooseFolder(const char* title, FNPath* start) override;
    FNPath* chooseOrCreateFolder(const char* title, FNPath* start) override;
    FNPath* chooseFileToOpen(const char* title, FNPath* start) override;
    FNPath* chooseFileToSave(const char* title, FNPath* start) override;
    FNPath* searchFile(const char* name) override;
    void resolveMissingFiles(PPool* pool, const std::vector<FNPath*>& missing) override;
    void beginProgress(const char* title, const char* message, int steps, bool abortable = false) override;
    void advanceProgress() override;
    void endProgress() override;
    bool progressAborted() override { return aborted; }
    // The several files' dialog: a line and bar for the file above the steps' line and bar.
    void beginFilesProgress(const char* title, const char* message, int files) override;
    void showFileProgress(const char* text, int position, int maximum) override;
    bool askConvertOptions(PConvertOptions& options) override;
    bool askTime(const char* title, double& seconds) override;
    bool askImportOptions(const char* title, PImportOptions& options) override;
    bool chooseFilesToOpen(const char* title, const std::vector<const FFileType*>& types, FNPath* start,
                           bool videoPreview, bool& extractAudio, std::vector<FNPath*>& chosen) override;

private:
    UProgressDialog* progress { nullptr };  // destroys itself
    UMultiStepProgressDialog* filesProgress { nullptr };  // the progress, when it is over several files
    bool aborted { false };  // raised by the progress dialog's Abort
};
