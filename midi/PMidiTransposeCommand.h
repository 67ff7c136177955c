#pragma once

// "Transpose": shifts the pitches of a part's notes by the stored amount,
// folding them by octaves into the stored note range when it is in use.

#include "engine/MMacroCommand.h"

#include <cstdint>

class MMidiPartEvent;

class PMidiTransposeCommand : public MMacroCommand {
    TARVEX_CLASS(PMidiTransposeCommand)

    static constexpr const char* section { "MidiTranspose" };
    static constexpr const char* amountKey { "Amount" };
    static constexpr const char* topKey { "Top Note" };
    static constexpr const char* bottomKey { "Bottom Note" };
    static constexpr const char* useRangeKey { "Use Range" };
    static constexpr const char* hookName { "MidiTransposeCommand" };
    static constexpr std::int32_t amountLimit { 127 };
    static constexpr std::int32_t highestNote { 127 };
    static constexpr std::int32_t octave { 12 };

    // The stored settings, read when a command is built.
    struct Settings {
        std::int32_t amount { 0 };
        std::int32_t top { highestNote };
        std::int32_t bottom { 0 };
        bool useRange { false };
    };

    PMidiTransposeCommand() = default;
    explicit PMidiTransposeCommand(MMidiPartEvent* part);
    PMidiTransposeCommand(const PMidiTransposeCommand& other) = default;

    CmObject* clone() const override { return new PMidiTransposeCommand(*this); }

    // Writes the default settings when the section is empty; the start-up hook.
    static bool registerDefaults();
    static Settings readSettings();
    // The pitch a note of that pitch moves to; the pitch itself when it stays.
    static std::int32_t transposedPitch(std::int32_t pitch, const Settings& settings);
};
