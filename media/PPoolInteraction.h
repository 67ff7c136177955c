#pragma once

// The questions and choices the pool puts to the user: alerts, file and
// folder choices, the missing-files dialog and the file search. The program
// installs the dialogs (PPoolDialogs); tests install scripted answers.

#include "collect/UTranslationRecord.h"

#include <vector>

class FFileType;
class FNPath;
class PConvertOptions;
class PImportOptions;
class PPool;

class PPoolInteraction {
public:
    PPoolInteraction() = default;
    PPoolInteraction(const PPoolInteraction&) = delete;
    PPoolInteraction& operator=(const PPoolInteraction&) = delete;
    virtual ~PPoolInteraction() = default;

    // The pressed button (1 for the first), 0 when closed without one.
    virtual int ask(const char* text, const char* button1, const char* button2 = nullptr,
                    const char* button3 = nullptr) = 0;
    // As ask, with a box against further questions: ticked holds its state when the
    // question ends. Without a box of its own, ask with the box left clear.
    virtual int askWithDontAskAgain(const char* text, const char* button1, const char* button2, const char* button3,
                                    bool& ticked) {
        ticked = false;
        return ask(text, button1, button2, button3);
    }
    // Each answers a new path the caller releases, or null when cancelled.
    virtual FNPath* chooseFolder(const char* title, FNPath* start) = 0;
    // An existing folder or a new one of the typed name, made before it is answered;
    // without a dialog of its own, the choice of an existing folder.
    virtual FNPath* chooseOrCreateFolder(const char* title, FNPath* start) { return chooseFolder(title, start); }
    virtual FNPath* chooseFileToOpen(const char* title, FNPath* start) = 0;
    virtual FNPath* chooseFileToSave(const char* title, FNPath* start) = 0;
    // Searches for a file whose name contains the text; the accepted result or null.
    virtual FNPath* searchFile(const char* name) = 0;
    // Lets the user find the missing files (the paths are the pool's own references).
    virtual void resolveMissingFiles(PPool* pool, const std::vector<FNPath*>& missing) = 0;
    // A progress dialog over a number of steps, with an Abort button when
    // abortable (progressAborted tells); one at a time.
    virtual void beginProgress(const char* title, const char* message, int steps, bool abortable = false) = 0;
    virtual void advanceProgress() = 0;
    virtual void endProgress() = 0;
    // True once the user aborted the open progress dialog.
    virtual bool progressAborted() { return false; }
    // A progress dialog over several files, one step each, that also shows the file being
    // worked on and a bar of its own for it (showFileProgress); always abortable.
    virtual void beginFilesProgress(const char* title, const char* message, int files) {
        beginProgress(title, message, files, true);
    }
    // The current step's file and how far its work got, out of maximum.
    virtual void showFileProgress(const char* /*text*/, int /*position*/, int /*maximum*/) { }
    // The convert options dialog over the options; false when cancelled.
    virtual bool askConvertOptions(PConvertOptions& options) = 0;
    // A time the user types (seconds, starting from the given one); false when cancelled.
    virtual bool askTime(const char* title, double& seconds) = 0;
    // The import options dialog over the options; false when cancelled (OK has
    // already remembered the choices through PImportOptions::accept).
    virtual bool askImportOptions(const char* title, PImportOptions& options) = 0;
    // Several files of the types, with the file preview (in its video mode, which
    // offers to extract audio); the chosen paths are appended as new references.
    virtual bool chooseFilesToOpen(const char* title, const std::vector<const FFileType*>& types, FNPath* start,
                                   bool videoPreview, bool& extractAudio, std::vector<FNPath*>& chosen) = 0;

    // The installed interaction; null until the program or a test installs one.
    static PPoolInteraction* current();
    // Puts the question to the installed interaction; 0 when none is installed.
    static int askCurrent(const char* text, const char* button1, const char* button2 = nullptr,
                          const char* button3 = nullptr) {
        PPoolInteraction* interaction = current();
        return interaction ? interaction->ask(text, button1, button2, button3) : 0;
    }
    // The buttons many of the pool's questions share.
    static inline UTranslationRecord okButton { "OK" };
    static inline UTranslationRecord cancelButton { "Cancel" };
    static inline UTranslationRecord continueButton { "Continue" };
    // Answers the one it replaces; the caller keeps ownership.
    static PPoolInteraction* install(PPoolInteraction* interaction);
};
