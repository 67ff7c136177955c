#pragma once

// The questions and choices the pool puts to the user: alerts, file and
// folder choices, the missing-files dialog and the file search. The program
// installs the dialogs (PPoolDialogs); tests install scripted answers.

#include <vector>

class FNPath;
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
    // Each answers a new path the caller releases, or null when cancelled.
    virtual FNPath* chooseFolder(const char* title, FNPath* start) = 0;
    virtual FNPath* chooseFileToOpen(const char* title, FNPath* start) = 0;
    virtual FNPath* chooseFileToSave(const char* title, FNPath* start) = 0;
    // Searches for a file whose name contains the text; the accepted result or null.
    virtual FNPath* searchFile(const char* name) = 0;
    // Lets the user find the missing files (the paths are the pool's own references).
    virtual void resolveMissingFiles(PPool* pool, const std::vector<FNPath*>& missing) = 0;
    // A progress dialog without Abort over a number of steps; one at a time.
    virtual void beginProgress(const char* title, const char* message, int steps) = 0;
    virtual void advanceProgress() = 0;
    virtual void endProgress() = 0;

    // The installed interaction; null until the program or a test installs one.
    static PPoolInteraction* current();
    // Answers the one it replaces; the caller keeps ownership.
    static PPoolInteraction* install(PPoolInteraction* interaction);
};
