#include "midi/PRemoveNotesSetupDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionToggle.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "midi/PBarRange.h"
#include "midi/PRemoveNotesCommand.h"

TARVEX_DEFINE_CLASS(PRemoveNotesSetupDialog, PMidiFunctionDialog, 0)

namespace {

UTranslationRecord bothTitle { "Both" };
UTranslationRecord oneOfTitle { "One of" };
constexpr const char* lengthTitle { "Minimum Length" };
constexpr const char* velocityTitle { "Minimum Velocity" };
constexpr const char* combinationTitle { "Remove when under" };
// The check boxes stand left of their value boxes.
constexpr int checkWidth { 24 };

}  // namespace

PRemoveNotesSetupDialog::PRemoveNotesSetupDialog()
    : PMidiFunctionDialog(width, height, title, PRemoveNotesCommand::section, helpTopic) {
    using Command = PRemoveNotesCommand;
    constexpr int highestVelocity { 127 };
    const Command::Settings initial;
    auto* ticks = new UIntValue(0, PBarRange::ticksOfRange(lengthRange));
    ticks->setValue(initial.minimumTicks);
    auto* velocity = new UIntValue(0, highestVelocity);
    velocity->setValue(initial.minimumVelocity);
    const char* const combinations[] = { getTranslatedString(&bothTitle), getTranslatedString(&oneOfTitle), nullptr };
    auto* ticksSwitch = new UIntValue(0, 1);
    ticksSwitch->setValue(initial.useTicks ? 1 : 0);
    auto* velocitySwitch = new UIntValue(0, 1);
    velocitySwitch->setValue(initial.useVelocity ? 1 : 0);
    UValue* useTicks = addValue(ticksSwitch, Command::useTicksKey, useTicksTag);
    UValue* useVelocity = addValue(velocitySwitch, Command::useVelocityKey, useVelocityTag);
    addValue(ticks, Command::minimumTicksKey, minimumTicksTag);
    addValue(velocity, Command::minimumVelocityKey, minimumVelocityTag);
    UValue* combination = addValue(new UStringListValue(combinations), Command::combinationKey, combinationTag);
    const URect ticksRow = rowFrame(0);
    const URect velocityRow = rowFrame(2);
    addControl(
        new UCheckBox(URect(ticksRow.left, ticksRow.top, ticksRow.left + checkWidth, ticksRow.bottom), useTicks, ""),
        useTicksTag);
    addControl(new UValueBox(rowFrame(0, checkWidth), 0, ticks, lengthTitle, fieldWidth), minimumTicksTag);
    // The bar under the length shares its value and follows its enabled state.
    addSubview(
        new PBarRange(rowFrame(1, checkWidth), PBarRange::framedFlag | PBarRange::rangeMenuFlag, ticks, lengthRange));
    addControl(
        new UCheckBox(URect(velocityRow.left, velocityRow.top, velocityRow.left + checkWidth, velocityRow.bottom),
                      useVelocity, ""),
        useVelocityTag);
    addControl(new UValueBox(rowFrame(2, checkWidth), 0, velocity, velocityTitle, fieldWidth), minimumVelocityTag);
    addControl(new UOptionToggle(rowFrame(3), 0, combination, combinationTitle, fieldWidth), combinationTag);
    addButtons();
    applySwitch(useTicksTag, minimumTicksTag, useVelocityTag);
    applySwitch(useVelocityTag, minimumVelocityTag, useTicksTag);
}

bool PRemoveNotesSetupDialog::isOn(std::int32_t tag) const {
    return getValue(tag)->getValue() != 0;
}

void PRemoveNotesSetupDialog::applySwitch(std::int32_t tag, std::int32_t box, std::int32_t other) {
    const bool on = isOn(tag);
    setControlEnabled(box, on);
    setControlEnabled(combinationTag, on && isOn(other));
    // As a user edit, so the other criterion's own reaction runs too.
    if (!on && !isOn(other)) getValue(other)->userSetValue(1);
}

void PRemoveNotesSetupDialog::valueChanged(std::int32_t tag) {
    switch (tag) {
    case useTicksTag: return applySwitch(useTicksTag, minimumTicksTag, useVelocityTag);
    case useVelocityTag: return applySwitch(useVelocityTag, minimumVelocityTag, useTicksTag);
    default: return;
    }
}

bool runRemoveNotesDialog() {
    return runMidiFunctionDialog(new PRemoveNotesSetupDialog());
}
