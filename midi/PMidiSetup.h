#pragma once

// The program's one set of MIDI settings: the record and thru filter, the
// current quantize, the switches of thru, resets, record behaviour and event
// splitting, and the tick values the MIDI functions and the player use.
// Saved with the program's defaults; the settings items of the MIDI menu
// reach it through handleMidiCommand. Input threads read the flag word and
// the filter without a lock (atomics).

#include "collect/CmObject.h"
#include "collect/FSharedHolder.h"
#include "midi/MMidiQuantize.h"
#include "midi/PMidiFilterSetup.h"

#include <atomic>
#include <cstdint>
#include <vector>

class GAction;
class GPreferenceManager;
class UMenuBar;
class UValue;

class PMidiSetup : public CmObject {
    TARVEX_CLASS(PMidiSetup)

    static constexpr const char* startUpHookName { "PMidiSetup" };
    static constexpr const char* midiCategory { "MIDI" };
    // Bits of the flag word.
    static constexpr std::uint32_t midiThruActive { 0x1 };
    static constexpr std::uint32_t resetOnRecordEnd { 0x2 };
    static constexpr std::uint32_t resetOnPartEnd { 0x4 };
    static constexpr std::uint32_t resetOnStop { 0x8 };
    static constexpr std::uint32_t noteOnPriority { 0x10 };
    static constexpr std::uint32_t splitMidiEvents { 0x40 };
    static constexpr std::uint32_t snapRecordPartsToBars { 0x80 };
    static constexpr std::uint32_t autoQuantizeInRecord { 0x100 };
    static constexpr std::uint32_t cycleRecordOverwrite { 0x200 };
    static constexpr std::uint32_t mergeRecordParts { 0x400 };
    static constexpr std::uint32_t defaultFlags { 0x83 };
    // Bits of the state word (not stored).
    static constexpr std::uint32_t musicalTimeBase { 0x2 };
    // Ranges of the tick values.
    static constexpr int lowestLengthCorrection { -20 };
    static constexpr int highestLengthCorrection { 0 };
    static constexpr int lowestLegatoOverlap { -100 };
    static constexpr int highestLegatoOverlap { 100 };
    static constexpr int highestNonQuantize { 240 };
    static constexpr int highestRandomQuantize { 48 };
    // The count of the fields stored after the quantize.
    static constexpr std::int32_t trailingFieldCount { 1 };
    // Commands of the MIDI menu and the menu ids of the check items.
    static constexpr const char* quantizeSetupCommand { "Quantize Setup" };
    static constexpr const char* resetCommand { "Reset" };
    static constexpr const char* resetMidiText { "Reset MIDI" };
    static constexpr const char* cycleMergeCommand { "Cycle Record Mode: Merge" };
    static constexpr const char* cycleOverwriteCommand { "Cycle Record Mode: Overwrite" };
    static constexpr const char* autoQuantizeCommand { "Auto Quantize in Record" };
    static constexpr const char* mergePartsCommand { "Merge Record Parts" };
    static constexpr std::int32_t cycleMergeMenuId { 4097 };
    static constexpr std::int32_t cycleOverwriteMenuId { 4098 };
    static constexpr std::int32_t autoQuantizeMenuId { 4099 };
    static constexpr std::int32_t mergePartsMenuId { 4100 };

    // What the setup's dependents hear when the current quantize changed or was replaced.
    static constexpr FChangeMessage quantizeChanged { 3 };

    // Shows the quantize panel; the panel's library installs it.
    using PanelOpener = void (*)();

    PMidiSetup() = default;
    PMidiSetup(const PMidiSetup&) = delete;
    PMidiSetup& operator=(const PMidiSetup&) = delete;
    ~PMidiSetup() override;

    // A change of the current quantize reaches the setup's dependents.
    void update(CmObject* sender, FChangeMessage message) override;

    // legatoOverlap, reserved, nonQuantize, lengthCorrection,
    // playParameterDelay, flags (int32 each), the filter, the quantize as an
    // object, the count of trailing fields and randomQuantize. An archive
    // without the tail keeps randomQuantize.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The program's instance; null before start-up and after shut-down.
    static PMidiSetup* getSetup() { return instance; }
    // Makes the instance and registers it with the defaults store.
    static bool startUp();
    static bool shutDown();
    static void setPanelOpener(PanelOpener opener) { panelOpener = opener; }
    // Opens or brings forward the quantize panel, when its library is loaded.
    static void showQuantizePanel();
    // The setup's entries on the preference page "MIDI" (the filter's page is
    // its editor's); none without a manager, none twice.
    static bool registerPreferences(GPreferenceManager* manager);
    // By the value's tag: flag 0 shows the field or bit, 1 sets it.
    static void applyPreference(UValue* value, int flag);
    static constexpr const char* preferencePage { "MIDI" };
    static constexpr const char* functionParametersPage { "Function Parameters" };

    // The current quantize; a default grid on first use.
    MMidiQuantize* getQuantize();
    // Takes a reference; the dependents hear quantizeChanged.
    void setQuantize(MMidiQuantize* quantize);
    // 0 for actions of another category or name, else 1.
    int handleMidiCommand(GAction* action, bool isQuery);
    // As a command target of the program: the settings commands of actions
    // that no window handled.
    int handleMessage(FMessage* message) override;
    // Sets the check marks of the four check items in a menu bar.
    void applyCheckMarks(UMenuBar* bar) const;
    // Whether the check item of a command shows its mark.
    bool isChecked(const char* command) const;

    std::uint32_t getFlags() const { return flags.load(std::memory_order_relaxed); }
    bool hasFlag(std::uint32_t bit) const { return (getFlags() & bit) != 0; }
    void setFlag(std::uint32_t bit, bool on);
    std::uint32_t getStateFlags() const { return stateFlags.load(std::memory_order_relaxed); }
    void setStateFlag(std::uint32_t bit, bool on);
    PMidiFilterSetup& getFilter() { return filter; }
    const PMidiFilterSetup& getFilter() const { return filter; }

    // The tick values, read and written directly by their users.
    std::int32_t lengthCorrection { -2 };
    std::int32_t playParameterDelay { -10 };
    std::int32_t legatoOverlap { 0 };
    std::int32_t reserved { 0 };
    std::int32_t nonQuantize { 0 };
    std::int32_t randomQuantize { 0 };

private:
    int performMidiCommand(const char* name);
    void follow(MMidiQuantize* replacement);
    void queryMenus() const;
    static void sendResetMidi();

    std::atomic<std::uint32_t> flags { defaultFlags };
    std::atomic<std::uint32_t> stateFlags { musicalTimeBase };
    PMidiFilterSetup filter;
    FSharedHolder<MMidiQuantize> quantize;

    static inline PMidiSetup* instance { nullptr };
    static inline PanelOpener panelOpener { nullptr };
};
