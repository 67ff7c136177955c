#include "devices/PMixerGroup.h"

#include "collect/FClass.h"
#include "devices/PMixerChannel.h"
#include "devices/PMixerDevice.h"
#include "devices/PMixerGroupValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PMixerGroup, FShared, 0)

namespace {

void copyEditLock(const UValue* from, UValue* to) {
    if (from->isUserEditLocked())
        to->lockUserEdit();
    else
        to->unlockUserEdit();
}

}  // namespace

PMixerGroup::PMixerGroup(PMixerDevice* device, const char* name, const std::vector<PMixerChannel*>& members)
    : device(device), name(name) {
    if (device != nullptr) device->makeGroupNameUnique(this);
    for (PMixerChannel* channel : members) addChannel(channel);
}

PMixerGroup::~PMixerGroup() {
    removeAllChannels();
}

void PMixerGroup::setName(const char* newName) {
    name.assign(newName);
    for (PMixerChannel* channel : channels) channel->setGroupName(name);
}

void PMixerGroup::addChannel(PMixerChannel* channel) {
    if (channel == nullptr || indexOfChannel(channel) == 0) return;
    channel->setMixerGroup(this);
    channels.push_back(channel);
}

void PMixerGroup::removeChannel(PMixerChannel* channel) {
    if (indexOfChannel(channel) != 0) return;
    forgetChannel(channel);
    channel->setMixerGroup(nullptr);
}

void PMixerGroup::removeAllChannels() {
    while (!channels.empty()) removeChannel(channels.front());
}

void PMixerGroup::forgetChannel(PMixerChannel* channel) {
    channels.erase(std::remove(channels.begin(), channels.end(), channel), channels.end());
}

int PMixerGroup::indexOfChannel(const PMixerChannel* channel) const {
    return std::find(channels.begin(), channels.end(), channel) != channels.end() ? 0 : -1;
}

void PMixerGroup::resetReferences(std::int32_t tag) {
    for (PMixerChannel* channel : channels) {
        if (auto* value = dynamic_cast<PMixerGroupValue*>(channel->getParameter(tag)))
            value->setReference(value->getFactor());
    }
}

void PMixerGroup::propagate(PMixerChannel* source, UValue* value, double time, bool alone) {
    auto* ratioValue = dynamic_cast<PMixerGroupValue*>(value);
    if (ratioValue != nullptr && alone) return rebase(source, value);
    if (alone) return;
    // A range too small to scale, or a reference of 0, has no ratio: move to the same value.
    if (ratioValue != nullptr && ratioValue->canScale() && ratioValue->getReference() != 0.0)
        return propagateRatio(source, value, time);
    propagateAbsolute(source, value, time);
}

void PMixerGroup::propagateRatio(PMixerChannel* source, UValue* value, double time) {
    auto* ratioValue = static_cast<PMixerGroupValue*>(value);
    const double ratio = ratioValue->getFactor() / ratioValue->getReference();
    const std::vector<PMixerChannel*> members = channels;
    for (PMixerChannel* channel : members) {
        if (channel == source) continue;
        UValue* counterpart = channel->getParameter(value->getTag());
        if (counterpart == nullptr) continue;
        copyEditLock(value, counterpart);
        if (auto* other = dynamic_cast<PMixerGroupValue*>(counterpart))
            other->setFactor(other->getReference() * ratio);
        else
            counterpart->setValue(value->getValue());
        channel->groupValueSet(counterpart, time);
    }
}

// Re-bases the source so that it stands at the group's current ratio.
void PMixerGroup::rebase(PMixerChannel* source, UValue* value) {
    auto* ratioValue = static_cast<PMixerGroupValue*>(value);
    for (PMixerChannel* channel : channels) {
        if (channel == source) continue;
        auto* other = dynamic_cast<PMixerGroupValue*>(channel->getParameter(value->getTag()));
        if (other != nullptr && other->getReference() != 0.0 && other->getFactor() != 0.0)
            ratioValue->setReference(ratioValue->getFactor() / (other->getFactor() / other->getReference()));
        return;
    }
    ratioValue->setReference(ratioValue->getFactor());
}

void PMixerGroup::propagateAbsolute(PMixerChannel* source, UValue* value, double time) {
    const std::vector<PMixerChannel*> members = channels;
    for (PMixerChannel* channel : members) {
        if (channel == source) continue;
        UValue* counterpart = channel->getParameter(value->getTag());
        if (counterpart == nullptr) continue;
        copyEditLock(value, counterpart);
        counterpart->setValue(value->getValue());
        channel->groupValueSet(counterpart, time);
    }
}
