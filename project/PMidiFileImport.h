#pragma once

// A MIDI file read into a project's root for the two commands that import one:
// the project window's, into its project as one undo step, and the program
// object's, into a new project. The import shows its progress with an "Abort"
// button once it runs longer than a moment; a file the MIDI file filter
// refuses is told to the user with the reason, and so is a file whose end is
// damaged, of which the part before the damage was imported.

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
    // The second line of the refusal, by reason.
    static UTranslationRecord notMidiFileText;
    static UTranslationRecord damagedHeaderText;
    static UTranslationRecord zeroDivisionText;
    static UTranslationRecord unknownFrameRateText;
    // The file's name fills in the %s.
    static UTranslationRecord damagedEndText;

    // Merging goes into the project through its undo history.
    static Result importFile(MRoot* root, FNPath* path, bool merge);
};
