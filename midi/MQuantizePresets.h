#pragma once

// The quantize presets: the sixteen default settings (1/1 to 1/32 straight,
// triplet and dotted) and the "Quantize" list of the program's presets that the
// tool bars and the quantize panel choose from. The list starts with the
// defaults; automatically named presets are named after the descriptions of
// their settings.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "midi/MMidiQuantize.h"
#include "program/PPreset.h"

#include <cstdint>
#include <vector>

class PPresetList;

class MQuantizePresets {
public:
    static constexpr const char* startUpHookName { "MMidiQuantize" };
    static constexpr const char* listName { "Quantize" };
    static constexpr int defaultCount { 16 };
    // Preset flags: renaming allowed; the name was set by the user.
    static constexpr std::uint32_t renameAllowed { PPreset::userPreset };
    static constexpr std::uint32_t nameSet { PPreset::renamed };

    // Builds the default settings.
    static bool startUp();
    static const std::vector<FSharedHolder<MMidiQuantize>>& getDefaults();
    // The "Quantize" list, filled with the defaults while it is empty.
    static PPresetList& getQuantizePresets();
    // The setting a preset of the list holds.
    static MMidiQuantize* settingOf(const PPreset& preset);
    // Names every automatically named preset after its setting (the restore
    // callback of the defaults store).
    static void renameAutomatic();
    // The first preset whose setting equals the quantize, or -1.
    static int indexOf(const MMidiQuantize* quantize);
    // Makes a copy of the preset's setting the current quantize.
    static void select(int index);
    // Appends a preset holding a copy of the setting, named after it; its index.
    static int addPreset(const MMidiQuantize* setting);
    // The description of a setting, the name of a preset without one.
    static CmText describe(const MMidiQuantize* setting);
    // Empties the list (the next use fills it again).
    static void reset();
};
