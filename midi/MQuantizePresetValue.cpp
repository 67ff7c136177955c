#include "midi/MQuantizePresetValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "midi/MQuantizePresets.h"
#include "midi/PMidiSetup.h"

TARVEX_DEFINE_CLASS(MQuantizePresetValue, MQuantizePresetListValue, 0)

namespace {

UTranslationRecord setupText { "Setup..." };

}  // namespace

void MQuantizePresetValue::update(CmObject* sender, FChangeMessage message) {
    const int before = getValue();
    MQuantizePresetListValue::update(sender, message);
    if (sender == PMidiSetup::getSetup() && message == PMidiSetup::quantizeChanged && getValue() == before)
        changed(valueChanged);
}

int MQuantizePresetValue::getMax() const {
    return getPresetCount() + 1;
}

void MQuantizePresetValue::setValue(int newValue) {
    if (getFlags() & notifyOffBit) {
        storeValue(newValue);
        return;
    }
    newValue = constrain(newValue);
    if (newValue == getValue()) return;
    if (newValue > getPresetCount() - 1) {
        PMidiSetup::showQuantizePanel();
        return;
    }
    MQuantizePresetListValue::setValue(newValue);
}

void MQuantizePresetValue::toString(CmText& out) const {
    const int index = getValue();
    const int count = getPresetCount();
    if (index == -1) {
        PMidiSetup* setup = PMidiSetup::getSetup();
        out = MQuantizePresets::describe(setup ? setup->getQuantize() : nullptr);
    } else if ((getFlags() & notifyOffBit) && index == count) {
        out.assign(separatorText);
    } else if ((getFlags() & notifyOffBit) && index == count + 1) {
        out.assign(getTranslatedString(&setupText));
    } else {
        MQuantizePresetListValue::toString(out);
    }
}
