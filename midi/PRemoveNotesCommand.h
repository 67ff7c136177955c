#pragma once

// "Delete Notes": removes the notes of a part that are shorter or softer than
// the stored minimums, by one criterion, the other, both or either.

#include "engine/MMacroCommand.h"

#include <cstdint>

class MMidiNote;
class MMidiPartEvent;

class PRemoveNotesCommand : public MMacroCommand {
    TARVEX_CLASS(PRemoveNotesCommand)

    static constexpr const char* section { "RemoveNotesDefaults" };
    static constexpr const char* minimumTicksKey { "Minimum Ticks" };
    static constexpr const char* minimumVelocityKey { "Minimum Velocity" };
    static constexpr const char* useTicksKey { "Use Ticks" };
    static constexpr const char* useVelocityKey { "Use Velocity" };
    static constexpr const char* combinationKey { "Combination" };
    static constexpr const char* hookName { "RemoveNotesCommand" };
    static constexpr std::int32_t bothCriteria { 0 };
    static constexpr std::int32_t eitherCriterion { 1 };

    struct Settings {
        std::int32_t minimumTicks { 120 };
        std::int32_t minimumVelocity { 20 };
        bool useTicks { true };
        bool useVelocity { true };
        std::int32_t combination { bothCriteria };
    };

    PRemoveNotesCommand() = default;
    explicit PRemoveNotesCommand(MMidiPartEvent* part);
    PRemoveNotesCommand(const PRemoveNotesCommand& other) = default;

    CmObject* clone() const override { return new PRemoveNotesCommand(*this); }

    // Writes the default settings when the section is empty; the start-up hook.
    static bool registerDefaults();
    static Settings readSettings();
    static bool isRemoved(const MMidiNote& note, const Settings& settings);
};
