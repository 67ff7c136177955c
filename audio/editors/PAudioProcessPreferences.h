#pragma once

// The two audio preferences of the editors' offline processing: "Snap to Zero
// Crossing" and what to do "On Processing Shared Clips" (the new-version
// mode). Made once by the start-up hook, kept for the run, and stored in the
// defaults store's "Audio" section whenever they change.

#include "collect/CmObject.h"

#include <cstdint>

class GPreferenceManager;
class PZeroCrossingValue;
class UStringListValue;
class UValue;
struct UTranslationRecord;

class PAudioProcessPreferences : public CmObject {
    TARVEX_CLASS(PAudioProcessPreferences)

    static constexpr const char* startUpHookName { "PAudioProcessor" };
    static constexpr const char* defaultsSection { "Audio" };
    static constexpr const char* zeroCrossingKey { "Snap to Zero Crossing" };
    static constexpr const char* newVersionModeKey { "New Version Mode" };
    static constexpr const char* functionGroup { "Func" };
    // The live values' tags of the two preferences.
    static constexpr std::int32_t zeroCrossingPreferenceId { 1 };
    static constexpr std::int32_t newVersionModePreferenceId { 2 };
    static UTranslationRecord pageTitle;
    static UTranslationRecord zeroCrossingTitle;
    static UTranslationRecord sharedClipsTitle;
    // The new-version modes, in the list's order.
    enum NewVersionMode : int { askMode = 0, newVersionsMode = 1, skippingMode = 2 };
    static constexpr int modeCount { 3 };
    static UTranslationRecord modeTexts[modeCount];

    PAudioProcessPreferences() = default;
    PAudioProcessPreferences(const PAudioProcessPreferences&) = delete;
    PAudioProcessPreferences& operator=(const PAudioProcessPreferences&) = delete;
    ~PAudioProcessPreferences() override;

    CmObject* clone() const override { return nullptr; }
    // A value changed: the store follows.
    void update(CmObject* sender, FChangeMessage message) override;

    // The start-up hook: both values from the store; true.
    static bool startUp();
    // The shut-down hook: drops the program's values (the zero-crossing flag keeps its state).
    static bool shutDown();

    // Snapping asks this; false without the value.
    static bool isZeroCrossingSnapOn();
    static PZeroCrossingValue* getZeroCrossingSnapValue();
    // 0 without the value.
    static int getNewVersionMode();
    static void setNewVersionMode(int mode);
    static UStringListValue* getNewVersionModeValue();

private:
    static void addPreferences(GPreferenceManager* manager);
    // The preference editor's load and apply of both values.
    static void applyPreference(UValue* value, int flag);

    static inline PAudioProcessPreferences* current { nullptr };

    PZeroCrossingValue* zeroCrossing { nullptr };
    UStringListValue* newVersionMode { nullptr };
};
