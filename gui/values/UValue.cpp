#include "gui/values/UValue.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <cstring>
#include <ostream>

TARVEX_DEFINE_CLASS(UValue, FShared, 0)

UTranslationRecord UValue::onText { "On" };
UTranslationRecord UValue::offText { "Off" };

UValue::~UValue() {
    if (FDependencies* dependencies = FDependencies::getGlobal()) {
        dependencies->notify(this, valueDestroyed);
        dependencies->removeDependent(this, nullptr);
    }
}

void UValue::changed(FChangeMessage message) {
    if (flags & notifyOffBit) return;
    if (flags & immediateBit) {
        CmObject::changed(message);
    } else {
        deferChanged(message);
    }
}

void UValue::printOn(std::ostream& out) const {
    out << getClassName() << " Val:" << getValue() << " Min:" << getMin() << " Max:" << getMax();
}

bool UValue::readFrom(FArchive* archive) {
    std::int32_t stored = 0;
    if (!archive->getStream()->readInt32(stored)) return false;
    setValue(stored);
    return true;
}

bool UValue::writeTo(FArchive* archive) const {
    return archive->getStream()->writeInt32(getValue());
}

void UValue::setClient(CmObject* newClient, std::int32_t newTag) {
    client = newClient;
    tag = newTag;
}

void UValue::setValue(int value) {
    const std::uint32_t old = flags;
    setFlagBits(stateBit, value != 0);
    if (flags != old) changed(valueChanged);
}

int UValue::constrain(int value) const {
    if (value < getMin()) value = getMin();
    if (value > getMax()) value = getMax();
    return value;
}

float UValue::getNormalized() const {
    const int min = getMin();
    const int max = getMax();
    return max == min ? 0.0f : static_cast<float>(getValue() - min) / static_cast<float>(max - min);
}

void UValue::setNormalized(float fraction) {
    const int min = getMin();
    setValue(min + static_cast<int>(static_cast<float>(getMax() - min) * fraction));
}

void UValue::setEnabled(bool on) {
    if (isEnabled() == on) return;
    setFlagBits(enabledBit, on);
    changed(valueChanged);
}

void UValue::setDefined(bool on) {
    if (isDefined() == on) return;
    setFlagBits(undefinedBit, !on);
    changed(valueChanged);
}

void UValue::setNotifyEnabled(bool on) {
    setFlagBits(notifyOffBit, !on);
}

void UValue::stepDown() {
    if (getValue() != getMin()) userSetValue(getValue() - 1);
}

void UValue::stepUp() {
    if (getValue() != getMax()) userSetValue(getValue() + 1);
}

void UValue::assignFrom(UValue* other) {
    if (other) userSetValue(other->getValue());
}

void UValue::tellClient() {
    if (client) client->update(this, valueChanged);
}

void UValue::userSetValue(int value) {
    setValue(value);
    tellClient();
}

void UValue::userSetValueUnlessLocked(int value) {
    if (!isUserEditLocked()) userSetValue(value);
}

void UValue::toString(CmText& out) const {
    out.assign(getTranslatedString(getValue() ? &onText : &offText));
}

void UValue::fromString(const char* text) {
    userSetValue(text && std::strcmp(text, getTranslatedString(&onText)) == 0 ? 1 : 0);
}
