#include "midi/MQuantizePresetListValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "midi/MQuantizePresets.h"
#include "midi/PMidiSetup.h"
#include "program/PPresetList.h"

TARVEX_DEFINE_CLASS(MQuantizePresetListValue, UIntValue, 0)

MQuantizePresetListValue::MQuantizePresetListValue() : UIntValue(-1, -1) {
    setKind(kindList);
    follow();
}

MQuantizePresetListValue::MQuantizePresetListValue(const MQuantizePresetListValue& other) : UIntValue(other) {
    follow();
}

MQuantizePresetListValue::~MQuantizePresetListValue() {
    if (PMidiSetup* setup = PMidiSetup::getSetup()) setup->removeDependent(this);
}

void MQuantizePresetListValue::follow() {
    if (PMidiSetup* setup = PMidiSetup::getSetup()) setup->addDependent(this);
    storeValue(currentIndex());
}

int MQuantizePresetListValue::getPresetCount() const {
    return MQuantizePresets::getQuantizePresets().getCount();
}

int MQuantizePresetListValue::getMax() const {
    return getPresetCount() - 1;
}

int MQuantizePresetListValue::currentIndex() const {
    PMidiSetup* setup = PMidiSetup::getSetup();
    return setup ? MQuantizePresets::indexOf(setup->getQuantize()) : -1;
}

void MQuantizePresetListValue::update(CmObject* sender, FChangeMessage message) {
    if (sender != PMidiSetup::getSetup() || message != PMidiSetup::quantizeChanged) return;
    const int index = currentIndex();
    if (index == getValue()) return;
    storeValue(index);
    changed(valueChanged);
}

void MQuantizePresetListValue::setValue(int newValue) {
    newValue = constrain(newValue);
    if (newValue == getValue() || newValue < 0) return;
    MQuantizePresets::select(newValue);
}

void MQuantizePresetListValue::toString(CmText& out) const {
    const PPreset* preset = MQuantizePresets::getQuantizePresets().getPresetAt(getValue());
    if (!preset) {
        out.assign("");
        return;
    }
    out = preset->getName().isEmpty() ? MQuantizePresets::describe(MQuantizePresets::settingOf(*preset))
                                      : preset->getName();
}

int MQuantizePresetListValue::addPreset() {
    PMidiSetup* setup = PMidiSetup::getSetup();
    if (!setup || currentIndex() >= 0) return currentIndex();
    const int index = MQuantizePresets::addPreset(setup->getQuantize());
    MQuantizePresets::select(index);
    storeValue(index);
    changed(valueChanged);
    return index;
}
