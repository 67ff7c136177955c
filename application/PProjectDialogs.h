#pragma once

// The program's answers to the questions of the project files: alerts, the
// open dialog, the pool's project-folder choice, the "New Project" dialog,
// the name dialog and the progress dialog of a long read or import.

#include "project/PProjectInteraction.h"

#include <cstdint>
#include <string>

class UProgressDialog;

class PProjectDialogs : public PProjectInteraction {
public:
    int ask(const char* text, const char* button1, const char* button2, const char* button3) override;
    FNPath* chooseProjectFolder() override;
    FNPath* chooseFileToOpen(const char* title, const FFileType* type, FNPath* start) override;
    FNPath* chooseProjectFileToSave(const char* title, FNPath* start) override;
    FNPath* chooseFileToSave(const char* title, const FFileType* type, FNPath* start) override;
    bool chooseTemplate(FNPath*& templatePath) override;
    bool askName(const char* title, const char* label, CmText& name) override;
    void beginProgress(const char* title, const char* text, long long range) override;
    void setProgress(long long position) override;
    void endProgress() override;
    // The dialog appears at a report of progress once the operation has run
    // for longer than the delay; a short one shows nothing.
    void beginAbortableProgress(const char* title, const char* text, long long range) override;
    bool progressAborted() override { return aborted; }

    // Milliseconds an abortable operation runs before its dialog shows.
    static constexpr std::uint32_t abortableProgressDelay { 500 };

private:
    void showProgress(const char* title, const char* text, bool* abortFlag);

    UProgressDialog* progress { nullptr };  // destroys itself
    long long range { 0 };
    // An abortable dialog not shown yet: what it shows and when its operation began.
    bool pending { false };
    std::string pendingTitle;
    std::string pendingText;
    std::uint32_t pendingSince { 0 };
    bool aborted { false };
};
