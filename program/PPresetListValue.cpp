#include "program/PPresetListValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetPool.h"

#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PPresetListValue, UValue, 0)

UTranslationRecord PPresetListValue::unnamedPresetText { "Preset %d" };

PPresetListValue::PPresetListValue() {
    setKind(kindList);
    target.setOwner(this);
}

PPresetListValue::PPresetListValue(FShared* newTarget, const char* listName)
    : PPresetListValue(newTarget, &PPresetPool::get().getList(listName)) {
}

PPresetListValue::PPresetListValue(FShared* newTarget, PPresetList* presets) : list(presets) {
    setKind(kindList);
    target.assign(newTarget, this);
    follow();
}

PPresetListValue::PPresetListValue(const PPresetListValue& other) : UValue(other), list(other.list) {
    target.assign(other.getTarget(), this);
    follow();
}

PPresetListValue::~PPresetListValue() {
    target.setPreset(nullptr);
}

// The first index is found quietly: nobody listens yet.
void PPresetListValue::follow() {
    if (!list) return;
    setNotifyEnabled(false);
    update(getTarget(), valueChanged);
    setNotifyEnabled(true);
}

void PPresetListValue::setTarget(FShared* newTarget) {
    target.setPreset(newTarget);
    update(newTarget, valueChanged);
}

int PPresetListValue::matchingIndex() const {
    const FShared* object = getTarget();
    for (int at = 0; object && list && at < list->getCount(); ++at) {
        const FShared* data = list->getPresetAt(at)->getData();
        if (data && data->isEqual(object)) return at;
    }
    return noPreset;
}

void PPresetListValue::update(CmObject* sender, FChangeMessage) {
    if (!sender || sender != getTarget()) return;
    const int matching = matchingIndex();
    if (matching == index) return;
    index = matching;
    changed(valueChanged);
}

int PPresetListValue::getMin() const {
    return (getFlags() & notifyOffBit) ? 0 : noPreset;
}

int PPresetListValue::getMax() const {
    return list ? list->getCount() - 1 : noPreset;
}

void PPresetListValue::setValue(int value) {
    if (getFlags() & notifyOffBit) {
        index = value;
        return;
    }
    value = constrain(value);
    if (value == index) return;
    index = value;
    const PPreset* preset = list ? list->getPresetAt(index) : nullptr;
    if (preset && preset->getData() && getTarget()) {
        FSharedHolder<FShared> copy(static_cast<FShared*>(preset->getData()->clone()));
        if (copy) target.replacePreset(copy.get(), this);
    }
    changed(valueChanged);
}

PPreset* PPresetListValue::getCurrentPreset() const {
    return list ? list->getPresetAt(index) : nullptr;
}

void PPresetListValue::toString(CmText& out) const {
    const PPreset* preset = getCurrentPreset();
    if (!preset) {
        out.assign(noPresetText);
    } else if (!preset->getName().isEmpty()) {
        out = preset->getName();
    } else {
        char text[64];
        std::snprintf(text, sizeof text, getTranslatedString(&unnamedPresetText), index + 1);
        out.assign(text);
    }
}

void PPresetListValue::fromString(const char* text) {
    if (PPreset* preset = getCurrentPreset(); preset && preset->isUserPreset()) {
        std::string name(text ? text : "");
        if (nameCapacity > 0) {
            int characters = 0;
            std::size_t end = 0;
            // A character starts at every byte that is not a UTF-8 continuation byte.
            while (end < name.size()) {
                if ((static_cast<unsigned char>(name[end]) & 0xC0) != 0x80 && ++characters > nameCapacity) break;
                ++end;
            }
            name.resize(end);
        }
        preset->setName(name.c_str());
        changed(valueChanged);
    }
}

// A factory preset stays, and stays chosen: nothing changes.
int PPresetListValue::removeCurrent() {
    const int removed = index;
    if (removed == noPreset || !list || !list->removePresetAt(removed)) return noPreset;
    setValue(noPreset);
    return removed;
}

void PPresetListValue::addPreset(PPreset* preset) {
    if (!preset || !list) return;
    list->addPreset(std::unique_ptr<PPreset>(preset));
    setValue(list->getCount() - 1);
}
