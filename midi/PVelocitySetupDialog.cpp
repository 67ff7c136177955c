#include "midi/PVelocitySetupDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "midi/PMidiVelocityCommand.h"

TARVEX_DEFINE_CLASS(PVelocitySetupDialog, PMidiFunctionDialog, 0)

namespace {

UTranslationRecord addTitle { "Add/Subtract" };
UTranslationRecord scaleTitle { "Compress/Expand" };
UTranslationRecord limitTitle { "Limit" };
constexpr const char* typeTitle { "Type" };
constexpr const char* amountTitle { "Amount" };
constexpr const char* ratioTitle { "Ratio" };
constexpr const char* ratioUnit { "%" };
constexpr const char* upperTitle { "Upper" };
constexpr const char* lowerTitle { "Lower" };

// Value 1's range, title and unit for each type.
struct TypeLayout {
    int minimum { 0 };
    int maximum { 0 };
    const char* title { nullptr };
    const char* unit { "" };
};

TypeLayout layoutOf(int type) {
    const int highest = PMidiVelocityCommand::highestVelocity;
    switch (type) {
    case PMidiVelocityCommand::scaleType: return { 0, PVelocitySetupDialog::largestRatio, ratioTitle, ratioUnit };
    case PMidiVelocityCommand::limitType: return { 0, highest, upperTitle };
    default: return { -highest, highest, amountTitle };
    }
}

}  // namespace

PVelocitySetupDialog::PVelocitySetupDialog()
    : PMidiFunctionDialog(width, height, title, PMidiVelocityCommand::section, helpTopic) {
    using Command = PMidiVelocityCommand;
    const char* const types[] = { getTranslatedString(&addTitle), getTranslatedString(&scaleTitle),
                                  getTranslatedString(&limitTitle), nullptr };
    UValue* type = addValue(new UStringListValue(types), Command::typeKey, typeTag);
    UValue* value1 = addValue(new UIntValue(-Command::highestVelocity, largestRatio), Command::value1Key, value1Tag);
    UValue* value2 = addValue(new UIntValue(0, Command::highestVelocity), Command::value2Key, value2Tag);
    addControl(new UOptionMenu(rowFrame(0), 0, type, typeTitle, menuFieldWidth), typeTag);
    addControl(new UValueBox(rowFrame(1), 0, value1, amountTitle, fieldWidth), value1Tag);
    addControl(new UValueBox(rowFrame(2), 0, value2, lowerTitle, fieldWidth), value2Tag);
    addButtons();
    applyType();
}

bool PVelocitySetupDialog::isLimit() const {
    return getValue(typeTag)->getValue() == PMidiVelocityCommand::limitType;
}

void PVelocitySetupDialog::applyType() {
    const TypeLayout layout = layoutOf(getValue(typeTag)->getValue());
    UValue* value1 = getValue(value1Tag);
    value1->setMin(layout.minimum);
    value1->setMax(layout.maximum);
    if (auto* box = dynamic_cast<UTextDisplay*>(getControl(value1Tag))) {
        box->setSecondText(layout.unit);
        box->setTitle(layout.title);
    }
    setControlEnabled(value2Tag, isLimit());
    if (UControl* box = getControl(value2Tag)) box->setTitle(isLimit() ? lowerTitle : "");
}

void PVelocitySetupDialog::valueChanged(std::int32_t tag) {
    UValue* value1 = getValue(value1Tag);
    UValue* value2 = getValue(value2Tag);
    switch (tag) {
    case typeTag: return applyType();
    case value1Tag:
        if (isLimit() && value1->getValue() < value2->getValue()) setQuietly(value2, value1->getValue());
        return;
    case value2Tag:
        if (isLimit() && value1->getValue() < value2->getValue()) setQuietly(value1, value2->getValue());
        return;
    default: return;
    }
}

bool runVelocityDialog() {
    return runMidiFunctionDialog(new PVelocitySetupDialog());
}
