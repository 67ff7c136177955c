#include "devices/PMixerChannel.h"

#include "collect/FClass.h"
#include "devices/PMixerDevice.h"
#include "devices/PMixerGroup.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PMixerChannel, PChannel, 0)

PMixerChannel::~PMixerChannel() {
    setMixerGroup(nullptr);
}

void PMixerChannel::setMixerGroup(PMixerGroup* newGroup) {
    if (group != nullptr && group != newGroup) {
        PMixerGroup* old = group;
        group = nullptr;
        old->forgetChannel(this);
    }
    group = newGroup;
    if (group != nullptr)
        groupName = group->getNameText();
    else
        groupName = CmText();
}

void PMixerChannel::valueChanged(UValue* value, double time, bool alone) {
    if (group != nullptr) group->propagate(this, value, time, alone);
}

void PMixerChannel::setPositionNumber(std::uint32_t number) {
    if (number == getPositionNumber()) return;
    PChannel::setPositionNumber(number);
    if (auto* mixer = dynamic_cast<PMixerDevice*>(getDevice())) mixer->setNeedsSort();
}
