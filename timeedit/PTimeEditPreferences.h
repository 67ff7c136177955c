#pragma once

// The preferences of the time editors and of event editing: the editors'
// cursors and zoom, the time views' selection and cursor, the time scale's
// zoom while locating, and the event edit settings with the standard lock.
// Each keeps the defaults section and key its setting was stored under, so
// that settings stored before read the same. Registered by the start-up hooks
// of the classes once the program has a preference manager.

class GPreferenceManager;
class UValue;

class PTimeEditPreferences {
public:
    // The apply callbacks' ids (the live values' tags).
    enum Id : int {
        allowMultipleEditorsId = 1,
        deleteOverlapsId,
        standardLockId,
        colorizeBackgroundId,
        cursorWidthId,
    };
    static constexpr const char* generalGroup { "General" };
    static constexpr const char* editGroup { "Edit" };
    static constexpr const char* zoomGroup { "Zoom" };

    PTimeEditPreferences() = delete;

    // Each answers false without a manager; a preference already registered stays.
    static bool addEventEditPreferences(GPreferenceManager* manager);
    static bool addTimeEditorPreferences(GPreferenceManager* manager);
    static bool addTimeViewPreferences(GPreferenceManager* manager);
    static bool addTimeScalePreferences(GPreferenceManager* manager);

    // The lock a Lock without bits applies: the "Lock Event Attributes"
    // preference's value, else the stored standard lock.
    static int standardLock();

    // Flag 0 loads the setting into the value, 1 gives the value to the program.
    static void applyPreference(UValue* value, int flag);
};
