#include "timeedit/MLockValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "engine/MEvent.h"

#include <string>

TARVEX_DEFINE_CLASS(MLockValue, UValue, 0)

namespace {

UTranslationRecord positionText { "Position" };
UTranslationRecord sizeText { "Size" };
UTranslationRecord otherText { "Other" };

struct LockFlag {
    int bit;
    std::uint16_t eventFlag;
    UTranslationRecord* text;
};

const LockFlag lockFlags[] {
    { MLockValue::positionLock, MEvent::positionLockedFlag, &positionText },
    { MLockValue::sizeLock, MEvent::sizeLockedFlag, &sizeText },
    { MLockValue::otherLock, MEvent::lockedForOthersFlag, &otherText },
};

}  // namespace

MLockValue::MLockValue(bool allowNone) : allowNone(allowNone) {
    setKind(kindNumeric);
}

void MLockValue::setValue(int value) {
    value = constrain(value);
    if (value == lockBits) return;
    lockBits = value;
    changed(valueChanged);
}

void MLockValue::toString(CmText& out) const {
    if (lockBits == 0) {
        out.assign(noLockText);
        return;
    }
    std::string text;
    for (const LockFlag& each : lockFlags) {
        if (!(lockBits & each.bit)) continue;
        if (!text.empty()) text += joinText;
        text += getTranslatedString(each.text);
    }
    if (text.size() >= textCapacity) text.resize(textCapacity - 1);
    out.assign(text.c_str());
}

void MLockValue::setFromEventFlags(const MEvent* event) {
    if (event) setValue(fromEventFlags(event->getFlags()));
}

std::uint16_t MLockValue::toEventFlags(int bits) {
    std::uint16_t flags = 0;
    for (const LockFlag& each : lockFlags)
        if (bits & each.bit) flags |= each.eventFlag;
    return flags;
}

int MLockValue::fromEventFlags(std::uint16_t flags) {
    int bits = 0;
    for (const LockFlag& each : lockFlags)
        if (flags & each.eventFlag) bits |= each.bit;
    return bits;
}
