#include "gui/UValue.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UValue, FShared, 0)

UValue::UValue(const UValue& other) : FShared(other), flags(other.flags), tag(other.tag), client(other.client) {}

UValue::~UValue() {
    if (FDependencies* dependencies = FDependencies::getGlobal()) {
        dependencies->notify(this, valueDestroyed);
        dependencies->removeDependent(this, nullptr);
    }
}

void UValue::changed(FChangeMessage message) {
    if (flags & notifyOffFlag) return;
    if (flags & immediateFlag) {
        CmObject::changed(message);
    } else {
        deferChanged(message);
    }
}

CmObject* UValue::setClient(CmObject* newClient, std::int32_t newTag) {
    CmObject* old = client;
    client = newClient;
    tag = newTag;
    return old;
}

void UValue::setValue(int value) {
    const std::uint32_t old = flags;
    flags = value != 0 ? (flags | stateOn) : (flags & ~stateOn);
    if (flags != old) changed(valueChanged);
}

int UValue::constrain(int value) const { return std::min(std::max(value, getMin()), getMax()); }

void UValue::setEnabled(bool enabled) {
    const std::uint32_t old = flags;
    flags = enabled ? (flags | enabledFlag) : (flags & ~enabledFlag);
    if (flags != old) changed(valueChanged);
}

void UValue::setNotifyEnabled(bool enabled) { flags = enabled ? (flags & ~notifyOffFlag) : (flags | notifyOffFlag); }

void UValue::setImmediateNotify(bool immediate) {
    flags = immediate ? (flags | immediateFlag) : (flags & ~immediateFlag);
}

void UValue::userSetValue(int value) {
    setValue(value);
    if (client) client->update(this, valueChanged);
}
