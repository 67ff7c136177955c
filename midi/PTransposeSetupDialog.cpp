#include "midi/PTransposeSetupDialog.h"

#include "collect/FClass.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "midi/PMidiNoteValue.h"
#include "midi/PMidiTransposeCommand.h"

TARVEX_DEFINE_CLASS(PTransposeSetupDialog, PMidiFunctionDialog, 0)

namespace {

constexpr const char* semitonesTitle { "Semitones" };
constexpr const char* useRangeTitle { "Keep Notes in Range" };
constexpr const char* topTitle { "Upper Barrier" };
constexpr const char* bottomTitle { "Lower Barrier" };

}  // namespace

PTransposeSetupDialog::PTransposeSetupDialog()
    : PMidiFunctionDialog(width, height, title, PMidiTransposeCommand::section, helpTopic) {
    using Command = PMidiTransposeCommand;
    UValue* amount =
        addValue(new UIntValue(-Command::amountLimit, Command::amountLimit), Command::amountKey, amountTag);
    UValue* useRange = addValue(new UIntValue(0, 1), Command::useRangeKey, useRangeTag);
    auto* highest = new PMidiNoteValue(0, Command::highestNote);
    highest->setValue(Command::highestNote);
    UValue* top = addValue(highest, Command::topKey, topTag);
    UValue* bottom = addValue(new PMidiNoteValue(0, Command::highestNote), Command::bottomKey, bottomTag);
    addControl(new UValueBox(rowFrame(0), 0, amount, semitonesTitle, fieldWidth), amountTag);
    addControl(new UCheckBox(rowFrame(1), useRange, useRangeTitle), useRangeTag);
    // Switched off, the barriers still show the notes they would keep, so the user sees the
    // range before switching it on.
    addControl(new UValueBox(rowFrame(2), UTextDisplay::showDisabledText, top, topTitle, fieldWidth), topTag);
    addControl(new UValueBox(rowFrame(3), UTextDisplay::showDisabledText, bottom, bottomTitle, fieldWidth), bottomTag);
    addButtons();
    enableRange();
}

void PTransposeSetupDialog::enableRange() {
    const bool on = getValue(useRangeTag)->getValue() != 0;
    setControlEnabled(topTag, on);
    setControlEnabled(bottomTag, on);
}

void PTransposeSetupDialog::valueChanged(std::int32_t tag) {
    UValue* top = getValue(topTag);
    UValue* bottom = getValue(bottomTag);
    switch (tag) {
    case useRangeTag: return enableRange();
    case topTag:
        if (top->getValue() < bottom->getValue()) setQuietly(bottom, top->getValue());
        return;
    case bottomTag:
        if (top->getValue() < bottom->getValue()) setQuietly(top, bottom->getValue());
        return;
    default: return;
    }
}

bool runTransposeDialog() {
    return runMidiFunctionDialog(new PTransposeSetupDialog());
}
