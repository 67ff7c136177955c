#pragma once

// "Velocity" and "Fixed Velocity": add to, scale or limit the velocities of a
// part's notes by the stored settings, or set them all to one velocity.

#include "engine/MMacroCommand.h"

#include <cstdint>

class MMidiPartEvent;

class PMidiVelocityCommand : public MMacroCommand {
    TARVEX_CLASS(PMidiVelocityCommand)

    static constexpr const char* section { "MidiVelocityDefaults" };
    static constexpr const char* typeKey { "Type" };
    static constexpr const char* value1Key { "Value 1" };
    static constexpr const char* value2Key { "Value 2" };
    static constexpr const char* hookName { "MidiVelocityCommand" };
    static constexpr std::int32_t addType { 0 };
    static constexpr std::int32_t scaleType { 1 };
    static constexpr std::int32_t limitType { 2 };
    static constexpr std::int32_t highestVelocity { 127 };
    // The fixed velocity that makes the command use the stored settings.
    static constexpr std::int32_t storedSettings { -1 };

    struct Settings {
        std::int32_t type { addType };
        std::int32_t value1 { 0 };
        std::int32_t value2 { 0 };
    };

    PMidiVelocityCommand() = default;
    PMidiVelocityCommand(MMidiPartEvent* part, std::int32_t fixedVelocity);
    PMidiVelocityCommand(const PMidiVelocityCommand& other) = default;

    CmObject* clone() const override { return new PMidiVelocityCommand(*this); }

    // Writes the default settings when the section is empty; the start-up hook.
    static bool registerDefaults();
    static Settings readSettings();
    // The velocity a note of that velocity gets by the settings.
    static std::int32_t changedVelocity(std::int32_t velocity, const Settings& settings);
};
