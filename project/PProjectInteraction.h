#pragma once

// The questions and choices that opening, saving and creating projects put to
// the user: alerts, the project folder, the file to open, a name, the "New
// Project" dialog and the progress of a long read or import. The program installs its
// dialogs; tests install scripted answers. Without one installed, alerts
// answer 0 and every choice is cancelled.

class CmText;
class FFileType;
class FNPath;

class PProjectInteraction {
public:
    PProjectInteraction() = default;
    PProjectInteraction(const PProjectInteraction&) = delete;
    PProjectInteraction& operator=(const PProjectInteraction&) = delete;
    virtual ~PProjectInteraction() = default;

    // The pressed button (1 for the first), 0 when closed without one.
    virtual int ask(const char* text, const char* button1, const char* button2 = nullptr,
                    const char* button3 = nullptr) = 0;
    // Each answers a new path the caller releases, or null when cancelled.
    virtual FNPath* chooseProjectFolder() = 0;
    virtual FNPath* chooseFileToOpen(const char* title, const FFileType* type, FNPath* start) = 0;
    // A project file to write, starting in the folder; cancelled unless the program asks.
    virtual FNPath* chooseProjectFileToSave(const char*, FNPath*) { return nullptr; }
    // A file of the type to write, starting in the folder; cancelled unless the program asks.
    virtual FNPath* chooseFileToSave(const char*, const FFileType*, FNPath*) { return nullptr; }
    // The "New Project" dialog: false when cancelled; the template's path
    // (the caller releases it) or null for "Empty".
    virtual bool chooseTemplate(FNPath*& templatePath) = 0;
    // A text dialog with one labelled field; false when cancelled.
    virtual bool askName(const char* title, const char* label, CmText& name) = 0;
    // A progress dialog over a range of bytes; one at a time.
    virtual void beginProgress(const char* title, const char* text, long long range) = 0;
    virtual void setProgress(long long position) = 0;
    virtual void endProgress() = 0;
    // A progress dialog with an "Abort" button, which the program shows only once
    // the operation has gone on for longer than a moment; progressAborted tells
    // whether the user pressed it. Without one of its own, the plain dialog.
    virtual void beginAbortableProgress(const char* title, const char* text, long long range) {
        beginProgress(title, text, range);
    }
    virtual bool progressAborted() { return false; }

    // The installed interaction, or null.
    static PProjectInteraction* current();
    // Answers the one it replaces; the caller keeps ownership.
    static PProjectInteraction* install(PProjectInteraction* interaction);
    // Through the installed interaction; 0 without one.
    static int alert(const char* text, const char* button1 = nullptr, const char* button2 = nullptr,
                     const char* button3 = nullptr);
};
