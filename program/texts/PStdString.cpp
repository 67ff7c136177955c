#include "program/texts/PStdString.h"

#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"

#include <cstring>
#include <iterator>

namespace {

constexpr const char* standardKeys[] {
    "Add",
    "Subtract",
    "+",
    "-",
    "Muted",
    "Mute",
    "%",
    "frames",
    "Description",
    "Play",
    "Start",
    "Start Position",
    "Stop",
    "End",
    "Snap",
    "Snap Position",
    "Length",
    "Offset",
    "Fade In",
    "Fade Out",
    "Loop",
    "Active",
    "Solo",
    "Name",
    "Size Events",
    "Move Events",
    "ID",
    "Position",
    "Channel",
    "Channels",
    "Type",
    "Image",
    "Note",
    "Velocity",
    "Path",
    "Info",
    "Mode",
    "Mono",
    "Stereo",
    "Left",
    "Right",
    "Volume",
    "Keep",
    "Modify",
    "Don't Save",
    "Process",
    "Proceed",
    "Audio",
    "Video",
    "MIDI",
    "Trash",
    "File",
    "Edit",
    "Close",
    "Undo",
    "Redo",
    "Cut",
    "Copy",
    "Paste",
    "Clear",
    "Duplicate",
    "All",
    "Select",
    "Select All",
    "Select None",
    "Select in Loop",
    "Zoom",
    "Zoom In",
    "Zoom Out",
    "Zoom Full",
    "Zoom to Selection",
    "Zoom to Event",
    "Split at Cursor",
    "Split Loop",
    "Sample Rate",
    ":",
    PStdString::noteNamesKey,
    "Marker",
    "Lock",
    "The directory you specified is read only!\n\nPlease make a new selection!",
    // The template dialog's.
    "Empty",
    "New Project",
    "Templates:",
};

// One record per key, given its key on first use.
UTranslationRecord standardRecords[std::size(standardKeys)] {};

char noteNames[PStdString::noteCount][PStdString::noteNameSize] {};

const FInitializer noteNamesHook(&PStdString::startUp, PStdString::startUpHookName);

}  // namespace

const char* PStdString::get(const char* key) {
    if (!key) return nullptr;
    for (std::size_t i = 0; i < std::size(standardKeys); ++i) {
        if (std::strcmp(standardKeys[i], key) != 0) continue;
        const char* unset = nullptr;
        standardRecords[i].text.compare_exchange_strong(unset, standardKeys[i]);
        return getTranslatedString(&standardRecords[i]);
    }
    return nullptr;
}

const char* PStdString::getNoteName(int note) {
    if (note < 0 || note >= noteCount) return nullptr;
    return noteNames[note];
}

bool PStdString::startUp() {
    fillNoteNames(get(noteNamesKey));
    return true;
}

void PStdString::fillNoteNames(const char* names) {
    const char* at = names ? names : "";
    for (int slot = 0; slot < noteCount; ++slot) {
        while (*at == ' ') ++at;
        if (*at == '\0') return;
        int length = 0;
        while (length < noteNameSize - 1 && at[length] != '\0' && at[length] != ' ') ++length;
        std::memcpy(noteNames[slot], at, static_cast<std::size_t>(length));
        noteNames[slot][length] = '\0';
        at += length;
    }
}
