#pragma once

// A MIDI file read into a project's root for the two commands that import one:
// the project window's, into its project as one undo step, and the program
// object's, into a new project. The import shows its progress with an "Abort"
// button once it runs longer than a moment, and a file the MIDI file filter
// refuses is told to the user.

#include "collect/UTranslationRecord.h"

class FNPath;
class MRoot;

class PMidiFileImport {
public:
    enum class Result {
        imported,
        // The file could not be opened.
        unopened,
        // Not a MIDI file the filter reads; the user was told.
        refused,
        // The user aborted; the root is as it was.
        aborted,
    };

    static UTranslationRecord progressTitle;
    // The file's name fills in the %s.
    static UTranslationRecord invalidFileText;

    // Merging goes into the project through its undo history.
    static Result importFile(MRoot* root, FNPath* path, bool merge);
};
