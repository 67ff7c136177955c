#pragma once

// The pool's questions answered from a script: each alert takes the next
// button number, each file or folder choice the next path; every text asked
// is kept for the test to read.

#include "media/PPoolInteraction.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class PMediaDescriptor;

class ScriptedInteraction : public PPoolInteraction {
public:
    ScriptedInteraction() : previous(install(this)) { }
    ~ScriptedInteraction() override { install(previous); }

    int ask(const char* text, const char* button1, const char* button2, const char* button3) override;
    // Ticks the box when the next entry of ticks says so.
    int askWithDontAskAgain(const char* text, const char* button1, const char* button2, const char* button3,
                            bool& ticked) override;
    FNPath* chooseFolder(const char* title, FNPath* start) override;
    FNPath* chooseFileToOpen(const char* title, FNPath* start) override;
    FNPath* chooseFileToSave(const char* title, FNPath* start) override;
    FNPath* searchFile(const char* name) override;
    void resolveMissingFiles(PPool* pool, const std::vector<FNPath*>& missing) override;
    void beginProgress(const char* title, const char* message, int steps, bool abortable = false) override;
    void advanceProgress() override {
        ++progressSteps;
        filePositionsInStep = 0;
    }
    void endProgress() override { progressOpen = false; }
    bool progressAborted() override {
        return progressAbortable && abortAtStep >= 0 && progressSteps >= abortAtStep &&
               filePositionsInStep >= abortAfterFilePositions;
    }
    void showFileProgress(const char* text, int position, int maximum) override;
    bool askConvertOptions(PConvertOptions& options) override;
    bool askTime(const char* title, double& seconds) override;
    bool askImportOptions(const char* title, PImportOptions& options) override;
    bool chooseFilesToOpen(const char* title, const std::vector<const FFileType*>& types, FNPath* start,
                           bool videoPreview, bool& extractAudio, std::vector<FNPath*>& chosen) override;

    // Answers; an empty queue answers 0 (closed) or null (cancelled).
    std::deque<int> buttons;
    std::deque<bool> ticks;
    std::deque<std::string> folders;
    std::deque<std::string> files;
    // The convert options chosen (null: the dialog is cancelled).
    std::function<void(PConvertOptions&)> convertChoice;
    // Times typed into time dialogs; an empty queue cancels.
    std::deque<double> times;
    std::vector<double> offeredTimes;
    // What was asked.
    std::vector<std::string> texts;
    std::vector<std::string> titles;
    std::vector<std::string> missingShown;
    // Progress dialogs: their titles and steps, and whether one is still open.
    std::vector<std::string> progressTitles;
    int progressSteps { 0 };
    int progressLength { 0 };
    bool progressAbortable { false };
    bool progressOpen { false };
    std::function<void(PPool*, const std::vector<FNPath*>&)> onMissing;
    // The progress dialog reports an abort from this step on (-1: never), once the step's
    // file has shown that many positions past its start.
    int abortAtStep { -1 };
    int abortAfterFilePositions { 0 };
    int filePositionsInStep { 0 };
    // Each step's file as the file line showed it (once per file), and its last position and maximum.
    std::vector<std::string> fileTexts;
    int lastFilePosition { 0 };
    int lastFileMaximum { 0 };
    // Import options: the boxes set in turn (null: the dialog is cancelled); OK is pressed.
    std::function<void(PImportOptions&)> importChoice;
    std::vector<std::string> optionTitles;
    // File choices: each call takes the next group of paths.
    std::deque<std::vector<std::string>> fileGroups;
    // The full path each file choice started in ("" without one).
    std::vector<std::string> startFolders;
    bool extractAudio { false };

private:
    FNPath* nextPath(std::deque<std::string>& queue, const char* title, bool folder);

    PPoolInteraction* previous { nullptr };
};
