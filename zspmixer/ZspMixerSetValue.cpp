#include "zspmixer/ZspMixerSetValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSet.h"
#include "zspmixer/ZspMixerSets.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(ZspMixerSetValue, UIntValue, 0)

namespace {

ZspMixerSets* programSets() {
    ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    return mixer != nullptr ? &mixer->getMixerSets() : nullptr;
}

FSharedHolder<ZspMixerSets> retained(ZspMixerSets* sets) {
    if (sets != nullptr) sets->retain();
    return FSharedHolder<ZspMixerSets>(sets);
}

}  // namespace

ZspMixerSetValue::ZspMixerSetValue(bool withEdit, ZspMixerSets* chosen)
    : sets(retained(chosen != nullptr ? chosen : programSets())), withEdit(withEdit) {
    if (sets) sets->addDependent(this);
    fitRange();
}

ZspMixerSetValue::ZspMixerSetValue(const ZspMixerSetValue& other)
    : UIntValue(other), sets(retained(other.sets.get())), withEdit(other.withEdit) {
    if (sets) sets->addDependent(this);
}

ZspMixerSetValue::~ZspMixerSetValue() {
    if (sets) sets->removeDependent(this);
}

void ZspMixerSetValue::fitRange() {
    const int count = sets ? sets->getCount() : 0;
    // With nothing to choose and no "EDIT" the range stays 0..0 rather than turning over.
    setMax(withEdit ? count : std::max(count - 1, 0));
}

void ZspMixerSetValue::update(CmObject* sender, FChangeMessage message) {
    if (!sets || sender != sets.get() || message != ZspMixerSets::setsReplaced)
        return UIntValue::update(sender, message);
    const int max = getMax();
    fitRange();
    // The same count under other names: the range did not tell the change.
    if (getMax() == max) changed(valueChanged);
}

void ZspMixerSetValue::toString(CmText& out) const {
    const int value = getValue();
    if (withEdit && value == 0) {
        out = editText;
        return;
    }
    const ZSPMixerSet* set = sets ? sets->at(withEdit ? value - 1 : value) : nullptr;
    out = set != nullptr ? set->getName().getChars() : missingText;
}
