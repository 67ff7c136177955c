#pragma once

// The program's answers to the questions of the project files: alerts, the
// open dialog, the pool's project-folder choice, the "New Project" dialog,
// the name dialog and the progress dialog of a long read.

#include "project/PProjectInteraction.h"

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

private:
    UProgressDialog* progress { nullptr };  // destroys itself
    long long range { 0 };
};
