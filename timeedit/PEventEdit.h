#pragma once

// The settings and small questions every event editor shares: more than one
// editor per event, deleting overlapped events, the standard lock, the
// Repeat and Lock dialogs and the lock mark of locked events. The settings
// live in the defaults section "PEventEdit".

#include <cstdint>

class MEvent;
class UBitmap;

class PEventEdit {
public:
    static constexpr const char* hookName { "PEventEdit" };
    static constexpr const char* section { "PEventEdit" };
    static constexpr const char* multipleEditorsKey { "Allow Multiple Editors for Events" };
    static constexpr const char* deleteOverlapsKey { "Delete Overlaps" };
    static constexpr const char* standardLockKey { "Standard Lock" };
    static constexpr const char* editorClass { "PTimeEditor" };
    static constexpr int lockBitmapResource { 19805 };
    static constexpr int repeatDialogHeight { 135 };
    static constexpr int lockDialogHeight { 10 };
    static constexpr int dialogPosition { 150 };
    static constexpr std::int32_t dialogStyle { 242 };
    static constexpr int repeatCountMaximum { 100 };
    // Framed, the title left of the field. The title gets no column of its own (flag 0x20): the
    // box sizes itself to its title, which a fixed title column would leave without a field.
    static constexpr std::uint16_t countBoxFlags { 13 };
    // The count field's width; without one the field fills the box and leaves its title no room.
    static constexpr int countFieldWidth { 50 };
    static constexpr const char* repeatHelpTopic { "edit/repeat" };
    static constexpr const char* lockHelpTopic { "edit/lock events" };

    PEventEdit() = delete;

    // Start-up and shut-down hooks: the lock mark is loaded and released.
    static bool registerEventEditPreferences();
    static bool releaseEventEditResources();
    static UBitmap* getLockBitmap();

    static bool allowsMultipleEditors();
    static void setAllowMultipleEditors(bool on);
    static bool isDeleteOverlapsOn();
    static void setDeleteOverlaps(bool on);
    // Never no lock: at least one of the three.
    static int getStandardLock();
    static void setStandardLock(int bits);

    // False for a missing or switched-off event, and when an editor already
    // shows it (that editor comes to the front) unless several are allowed.
    static bool canOpenEditorFor(MEvent* event);
    // Both outputs 0 first; true when OK was pressed.
    static bool askRepeatEvents(int& count, bool& shared);
    // The translated title of the count fields.
    static const char* getCountTitle();
    // No bits asked for: the standard lock without a dialog.
    static bool askLockEvents(int& bits);

private:
    static bool readSetting(const char* key, int fallback, int& value);
};
