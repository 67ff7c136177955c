#include "automation/lanes/PAutoTagListValue.h"

#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(PAutoTagListValue, UIntValue, 0)

namespace {

UTranslationRecord tagListAddText { PAutoTagListValue::addText };

}  // namespace

PAutoTagListValue::PAutoTagListValue(MAutomationTrackEvent* track) : UIntValue(0, 1), track(track) {
    if (track) track->retain();
    refreshRange();
    storeValue(-1);
}

PAutoTagListValue::PAutoTagListValue(const PAutoTagListValue& other) : UIntValue(other), track(other.track) {
    if (track) track->retain();
}

PAutoTagListValue::~PAutoTagListValue() {
    if (track) track->release();
}

int PAutoTagListValue::getParameterCount() const {
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    return automation ? automation->getParameterCount() : 0;
}

void PAutoTagListValue::refreshRange() {
    setMin(0);
    setMax(getAddIndex());
}

void PAutoTagListValue::toString(CmText& out) const {
    const int index = getValue();
    const int count = getParameterCount();
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    if (index < 0 || !automation)
        out = "";
    else if (index < count)
        automation->getParameterName(index, out);
    else if (index == count)
        out = separatorText;
    else
        out = getTranslatedString(&tagListAddText);
}

void PAutoTagListValue::setNotifyEnabled(bool on) {
    if (!on && track) {
        track->syncParameters();
        refreshRange();
    }
    UIntValue::setNotifyEnabled(on);
}

std::int32_t PAutoTagListValue::getTagValue() const {
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    std::int32_t tag = -1;
    if (!automation || !automation->getParameterTag(getValue(), tag)) return -1;
    return tag;
}

bool PAutoTagListValue::setTagValue(std::int32_t tag) {
    MAutomationTrack* automation = track ? track->getAutomationTrack() : nullptr;
    const int index = automation ? automation->findParameter(tag) : -1;
    if (index < 0) return false;
    refreshRange();
    setValue(index);
    return true;
}

void PAutoTagListValue::setValue(int newValue) {
    if (newValue >= 0) {
        UIntValue::setValue(newValue);
        return;
    }
    if (getValue() == -1) return;
    storeValue(-1);
    changed(valueChanged);
}
