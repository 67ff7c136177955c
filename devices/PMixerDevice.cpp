#include "devices/PMixerDevice.h"

#include "collect/FClass.h"
#include "devices/PMixerChannel.h"
#include "devices/PMixerGroup.h"
#include "devices/PMixerGroupValue.h"

#include <algorithm>
#include <string>

namespace {

constexpr FChangeMessage channelsMoved { 1 };

}  // namespace

TARVEX_DEFINE_CLASS(PMixerDevice, PDevice, 0)

PMixerDevice::~PMixerDevice() {
    while (!groups.empty()) removeGroup(groups.back().get());
}

PMixerChannel* PMixerDevice::mixerChannel(int index) const {
    return dynamic_cast<PMixerChannel*>(getChannel(index));
}

bool PMixerDevice::sortChannels() {
    bool moved = false;
    PChannel* previous = getChannel(0);
    for (int i = 1; i < getNumChannels(); ++i) {
        PMixerChannel* channel = mixerChannel(i);
        if (channel != nullptr && previous != nullptr && channel->getPositionNumber() < previous->getPositionNumber()) {
            channel->retain();
            removeChannel(i);
            insertChannelSorted(channel);
            moved = true;
            previous = channel;
            i = 0;
            continue;
        }
        previous = getChannel(i);
    }
    needsSort = false;
    if (moved) changed(channelsMoved);
    return moved;
}

void PMixerDevice::insertChannelSorted(PMixerChannel* channel) {
    int at = 0;
    while (at < getNumChannels() && getChannel(at)->getPositionNumber() < channel->getPositionNumber()) ++at;
    insertChannel(channel, at);
}

void PMixerDevice::addGroup(PMixerGroup* group) {
    makeGroupNameUnique(group);
    groups.emplace_back(group);
}

void PMixerDevice::removeGroup(PMixerGroup* group) {
    group->removeAllChannels();
    auto found = std::find_if(groups.begin(), groups.end(), [group](const auto& held) { return held.get() == group; });
    if (found != groups.end()) groups.erase(found);
}

PMixerGroup* PMixerDevice::findGroup(const char* name) const {
    for (const auto& group : groups)
        if (group->getNameText() == CmText(name)) return group.get();
    return nullptr;
}

PMixerGroup* PMixerDevice::findGroupOfChannel(const PMixerChannel* channel) const {
    for (const auto& group : groups)
        if (group->indexOfChannel(channel) == 0) return group.get();
    return nullptr;
}

void PMixerDevice::makeGroupNameUnique(PMixerGroup* group) {
    const std::string base(group->getNameText().getChars());
    const auto clash = [&](const char* name) {
        return std::any_of(groups.begin(), groups.end(), [&](const auto& other) {
            return other.get() != group && other->getNameText() == CmText(name);
        });
    };
    if (!clash(base.c_str())) return;
    for (int n = 1;; ++n) {
        const std::string candidate = base + " " + std::to_string(n);
        if (findGroup(candidate.c_str()) == nullptr) return group->setName(candidate.c_str());
    }
}

void PMixerDevice::leaveGroup(PMixerChannel* channel) {
    PMixerGroup* group = channel->getMixerGroup();
    if (group == nullptr) return;
    group->removeChannel(channel);
    if (group->getNumChannels() < 2) removeGroup(group);
}

void PMixerDevice::setChannelGroup(PMixerChannel* channel, const char* name) {
    if (name == nullptr || name[0] == '\0') return leaveGroup(channel);
    if (PMixerGroup* group = findGroup(name)) return group->addChannel(channel);
    addGroup(new PMixerGroup(this, name, { channel }));
}

bool PMixerDevice::isSelected(int index) const {
    return getChannel(index)->getParameterValue(selectTag) != 0;
}

void PMixerDevice::groupSelectedChannels() {
    std::vector<PMixerChannel*> selected;
    for (int i = 0; i < getNumChannels(); ++i) {
        PMixerChannel* channel = mixerChannel(i);
        if (channel == nullptr || !isSelected(i)) continue;
        leaveGroup(channel);
        selected.push_back(channel);
    }
    if (selected.empty()) return;
    auto* group = new PMixerGroup(this, newGroupName, selected);
    addGroup(group);
    PMixerChannel* last = selected.back();
    for (int i = 0; i < last->getNumParameters(); ++i) {
        const std::int32_t id = last->getParameterId(i);
        if (dynamic_cast<PMixerGroupValue*>(last->getParameter(id)) != nullptr) group->resetReferences(id);
    }
}

void PMixerDevice::ungroupSelectedChannels() {
    for (int i = 0; i < getNumChannels(); ++i) {
        if (!isSelected(i)) continue;
        PMixerChannel* channel = mixerChannel(i);
        if (channel != nullptr && channel->getMixerGroup() != nullptr) removeGroup(channel->getMixerGroup());
        return;
    }
}
