#include "devices/PReadWriteSwitches.h"

#include "gui/values/UValue.h"

namespace {

UValue* newSwitch(bool boolean, std::int32_t tag, int state) {
    auto* value = new UValue;
    if (boolean) value->setKind(UValue::kindBoolean);
    value->setTag(tag);
    value->setValue(state);
    return value;
}

}  // namespace

PReadWriteSwitches::PReadWriteSwitches(bool boolean, int writeState, int readState)
    : writeSwitch(newSwitch(boolean, writeTag, writeState)), readSwitch(newSwitch(boolean, readTag, readState)) {
}

PReadWriteSwitches::~PReadWriteSwitches() = default;

void PReadWriteSwitches::setWrite(bool on) {
    writeSwitch->setValue(on ? 1 : 0);
}

void PReadWriteSwitches::setRead(bool on) {
    readSwitch->setValue(on ? 1 : 0);
}

bool PReadWriteSwitches::isWriteOn() const {
    return isOn(writeSwitch.get());
}

bool PReadWriteSwitches::isReadOn() const {
    return isOn(readSwitch.get());
}

int PReadWriteSwitches::getWriteState() const {
    return writeSwitch->getValue();
}

int PReadWriteSwitches::getReadState() const {
    return readSwitch->getValue();
}

UValue* PReadWriteSwitches::writeValueFor(CmObject* owner) {
    writeSwitch->setClient(owner, writeTag);
    return writeSwitch.get();
}

UValue* PReadWriteSwitches::readValueFor(CmObject* owner) {
    readSwitch->setClient(owner, readTag);
    return readSwitch.get();
}

void PReadWriteSwitches::forget(CmObject* owner) {
    for (UValue* value : { readSwitch.get(), writeSwitch.get() }) {
        if (value->getClient() == owner) value->setClient(nullptr, value->getTag());
    }
}

bool PReadWriteSwitches::isOn(const UValue* value) {
    return value->getValue() != value->getMin();
}
