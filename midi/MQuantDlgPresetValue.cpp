#include "midi/MQuantDlgPresetValue.h"

#include "collect/FClass.h"
#include "midi/MQuantizePresets.h"
#include "midi/PMidiSetup.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"

TARVEX_DEFINE_CLASS(MQuantDlgPresetValue, PPresetListValue, 0)

namespace {

MMidiQuantize* currentQuantize() {
    PMidiSetup* setup = PMidiSetup::getSetup();
    return setup ? setup->getQuantize() : nullptr;
}

}  // namespace

MQuantDlgPresetValue::MQuantDlgPresetValue()
    : PPresetListValue(currentQuantize(), &MQuantizePresets::getQuantizePresets()) {
    if (PMidiSetup* setup = PMidiSetup::getSetup()) setup->addDependent(this);
}

MQuantDlgPresetValue::MQuantDlgPresetValue(const MQuantDlgPresetValue& other) : PPresetListValue(other) {
    if (PMidiSetup* setup = PMidiSetup::getSetup()) setup->addDependent(this);
}

MQuantDlgPresetValue::~MQuantDlgPresetValue() {
    if (PMidiSetup* setup = PMidiSetup::getSetup()) setup->removeDependent(this);
}

void MQuantDlgPresetValue::update(CmObject* sender, FChangeMessage message) {
    PMidiSetup* setup = PMidiSetup::getSetup();
    if (!setup || sender != setup) {
        PPresetListValue::update(sender, message);
        return;
    }
    if (message != PMidiSetup::quantizeChanged) return;
    if (setup->getQuantize() != getTarget())
        setTarget(setup->getQuantize());
    else
        PPresetListValue::update(getTarget(), message);
}

// The setup holds its quantize itself, not through a preset pointer: the chosen copy is
// handed to it, and the setup tells its dependents, the panel among them.
void MQuantDlgPresetValue::setValue(int value) {
    PPresetListValue::setValue(value);
    PMidiSetup* setup = PMidiSetup::getSetup();
    auto* chosen = dynamic_cast<MMidiQuantize*>(getTarget());
    if (setup && chosen && chosen != setup->getQuantize()) setup->setQuantize(chosen);
}

void MQuantDlgPresetValue::addPreset(PPreset* preset) {
    if (preset) {
        const auto* setting = dynamic_cast<const MMidiQuantize*>(preset->getData());
        if (preset->getName().isEmpty()) preset->setName(MQuantizePresets::describe(setting).getChars());
        preset->setFlags(preset->getFlags() & ~MQuantizePresets::nameSet);
    }
    PPresetListValue::addPreset(preset);
}

int MQuantDlgPresetValue::addPreset() {
    const FShared* quantize = getTarget();
    if (getValue() >= 0 || !quantize) return getValue();
    auto* copy = static_cast<FShared*>(quantize->clone());
    if (copy) addPreset(new PPreset(copy, nullptr));
    return getValue();
}
