#pragma once

// The short words many windows share (Start, Length, Mute, Zoom In...), one
// program-wide translation record per English key, and the twelve note names
// that MIDI and pitch displays use, filled from one translatable text by the
// start-up hook "PStdString".

class PStdString {
public:
    static constexpr const char* startUpHookName { "PStdString" };
    static constexpr const char* noteNamesKey { "C C# D D# E F F# G G# A A# B" };
    static constexpr int noteCount { 12 };
    // At most four characters and the terminating zero.
    static constexpr int noteNameSize { 5 };

    // The translation of a standard key, from its one shared record; null for
    // a key that is not a standard text.
    static const char* get(const char* key);
    // The note's name, 0 (C) to 11; null for any other index.
    static const char* getNoteName(int note);
    // Fills the note names from the translation of noteNamesKey; always true.
    static bool startUp();
    // Fills the note names from a text of names separated by blanks; a name
    // longer than four characters runs on into the next slot.
    static void fillNoteNames(const char* names);
};
