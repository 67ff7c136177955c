#include "remote/PRemoteControl.h"

#include "collect/FClass.h"
#include "gui/values/UIntValue.h"

#include <ostream>

TARVEX_DEFINE_CLASS(PRemoteControl, FShared, 0)

PRemoteControl::PRemoteControl(const char* name, UValue* value) : name(name) {
    setValueObject(value);
}

PRemoteControl::PRemoteControl(const PRemoteControl& other) : FShared(other), name(other.name), range(other.range) {
    setValueObject(other.value);
    position = other.position;
    flags = other.flags;
}

PRemoteControl::~PRemoteControl() {
    setValueObject(nullptr);
}

void PRemoteControl::printOn(std::ostream& out) const {
    out << "PRemoteControl";
    if (value) value->printOn(out);
    out << '\n';
}

void PRemoteControl::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || sender != value) return;
    if (message == UValue::valueChanged) {
        valueChanged();
    } else if (message == UValue::valueDestroyed) {
        // The value is going: it is not released here, its owner is deleting it.
        value->removeDependent(this);
        value = new UIntValue(0, placeholderMax);
        value->addDependent(this);
        update(value, UValue::valueChanged);
    }
}

void PRemoteControl::setValueObject(UValue* newValue) {
    if (value) {
        value->removeDependent(this);
        value->release();
    }
    value = newValue;
    if (value) {
        value->retain();
        value->addDependent(this);
        update(value, UValue::valueChanged);
        positionFromValue();
    }
    flags &= ~touchedFlag;
}

void PRemoteControl::positionFromValue() {
    const int min = value->getMin();
    const int max = value->getMax();
    if (max == min) {
        position = 0;
        return;
    }
    position = static_cast<std::int32_t>(double(value->getValue() - min) * range / double(max - min));
}

bool PRemoteControl::isTouched() const {
    return value && value->isUserEditLocked();
}

void PRemoteControl::releaseTouch() {
    if (!value || !value->isUserEditLocked()) return;
    value->unlockUserEdit();
    value->userSetValue(value->getValue());
}

void PRemoteControl::setTouched(bool touched) {
    if (!value) return;
    if (touched) {
        flags |= touchedFlag;
        if (value->isUserEditLocked()) return;
        value->lockUserEdit();
        value->userSetValue(value->getValue());
        return;
    }
    flags &= ~touchedFlag;
    releaseTouch();
}

void PRemoteControl::press(bool) {
    if (!value) return;
    value->userSetValue(value->getValue() > value->getMin() ? value->getMin() : value->getMax());
}

void PRemoteControl::setPosition(std::int32_t newPosition) {
    position = newPosition < 0 ? 0 : (newPosition > range ? range : newPosition);
    if (!value) return;
    const float fraction = range == 0 ? 0.0f : float(position) / float(range);
    const int min = value->getMin();
    value->userSetValue(min + static_cast<int>(float(value->getMax() - min) * fraction));
}
