// AHostBusses: the bus list and the group channels.

#include "zspinterfaces/AHostBusses.h"

#include "collect/UTranslationRecord.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostBussesClient.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

UTranslationRecord groupName { "Group %d" };
UTranslationRecord groupRightName { "Group %dR" };

}  // namespace

std::string AHostBusses::defaultGroupName(int index) {
    char name[64] {};
    std::snprintf(name, sizeof name, getTranslatedString(index % 2 == 0 ? &groupName : &groupRightName), index / 2 + 1);
    return name;
}

// ---------------------------------------------------------------------------------------
// The bus list

int AHostBusses::busEntryIndex(int id) const {
    for (int i = 0; i < static_cast<int>(busList.size()); ++i)
        if (busList[i].id == id) return i;
    return -1;
}

// Entries are ordered by kind; a new one follows those of its kind.
void AHostBusses::insertBusEntries(const AHostBusEntry& entry, int count) {
    const auto at = std::find_if(busList.begin(), busList.end(),
                                 [&entry](const AHostBusEntry& other) { return other.kind > entry.kind; });
    busList.insert(at, static_cast<std::size_t>(count), entry);
}

int AHostBusses::addBus(const std::string& name, int kind, int mode, float* first, float* second, int number) {
    if (static_cast<int>(busList.size()) >= busListFull) return -1;
    AHostBusEntry entry;
    entry.id = nextBusId++;
    entry.kind = kind;
    entry.mode = mode;
    entry.number = number;
    entry.name = name;
    entry.firstExternal = first != nullptr ? VE_addExternalBus(first) : 0;
    entry.secondExternal = second != nullptr ? VE_addExternalBus(second) : 0;
    if (kind == AHostBusEntry::kindGroupChannel)
        entry.engineBus = VE_getSubmixerChannelBusId(number);
    else
        entry.engineBus = VE_getExternalBusId(entry.firstExternal > 0 ? entry.firstExternal : entry.secondExternal);
    insertBusEntries(entry, kind == AHostBusEntry::kindGroupChannel ? 1 : 2);
    return entry.id;
}

void AHostBusses::removeBus(int id) {
    const int index = busEntryIndex(id);
    if (index < 0) return;
    if (ownsEngineBusses) {
        if (busList[index].firstExternal > 0) VE_removeExternalBus(busList[index].firstExternal);
        if (busList[index].secondExternal > 0) VE_removeExternalBus(busList[index].secondExternal);
    }
    std::erase_if(busList, [id](const AHostBusEntry& entry) { return entry.id == id; });
}

void AHostBusses::replaceBusExternals(int id, float* first, float* second) {
    const int index = busEntryIndex(id);
    if (index < 0) return;
    if (busList[index].firstExternal > 0) VE_removeExternalBus(busList[index].firstExternal);
    if (busList[index].secondExternal > 0) VE_removeExternalBus(busList[index].secondExternal);
    const int firstHandle = first != nullptr ? VE_addExternalBus(first) : 0;
    const int secondHandle = second != nullptr ? VE_addExternalBus(second) : 0;
    for (AHostBusEntry& entry : busList) {
        if (entry.id != id) continue;
        entry.firstExternal = firstHandle;
        entry.secondExternal = secondHandle;
        entry.engineBus = VE_getExternalBusId(firstHandle > 0 ? firstHandle : secondHandle);
    }
}

void AHostBusses::renameBus(int id, const std::string& name) {
    for (AHostBusEntry& entry : busList)
        if (entry.id == id) entry.name = name;
}

void AHostBusses::removeAllBusses() {
    std::set<int> ids;
    for (const AHostBusEntry& entry : busList) ids.insert(entry.id);
    for (int id : ids) removeBus(id);
}

// ---------------------------------------------------------------------------------------
// Group channels

const AHostGroupChannel* AHostBusses::addSubmixerChannel(int index, const char* name, bool reuseByName, int mode) {
    if (reuseByName && name != nullptr)
        for (const AHostGroupChannel& group : groups)
            if (group.name == name) return &group;
    const int count = getSubmixerChannelCount();
    if (index == -1) index = count;
    if (index < 0 || index > count || count >= groupChannelLimit || VE_addSubmixerChannel(index) == 0) return nullptr;
    AHostGroupChannel group;
    group.index = static_cast<std::int16_t>(index);
    group.mode = static_cast<std::uint8_t>(mode);
    group.stereo = mode == 0;
    group.name = name != nullptr ? name : defaultGroupName(index);
    VE_setSubMixerStereo(index, group.stereo ? 1 : 0);
    group.busId = addBus(group.name, AHostBusEntry::kindGroupChannel, mode, nullptr, nullptr, index);
    groups.insert(groups.begin() + index, group);
    // The engine moved the later submixer channels up: their routes follow them.
    const int first = AEngineLayout::audioChannels + index;
    std::rotate(channelOutput.begin() + first, channelOutput.end() - 1, channelOutput.end());
    std::rotate(channelSend.begin() + first, channelSend.end() - 1, channelSend.end());
    channelOutput[first] = 0;
    for (int send = 0; send < AEngineLayout::effectBusses; ++send) channelSend[first][send] = send;
    renumberGroups();
    if (client != nullptr) client->graphBussesChanged();
    return &groups[index];
}

bool AHostBusses::removeSubmixerChannel(int index) {
    if (index < 0 || index >= getSubmixerChannelCount()) return false;
    const AHostGroupChannel group = groups[index];
    int outputMark = -1;
    int sendMark = -1;
    if (group.mode == 0)
        for (int target = 0; target < countSendTargets(); ++target) {
            const std::int32_t code = codeGroupChannel * codeKindBase + index;
            if (outputMark < 0 && target < countOutputTargets() && getTargetCode(target) == code) outputMark = target;
            if (sendMark < 0 && getSendTargetCode(target) == code) sendMark = target;
        }
    removeBus(group.busId);
    VE_removeSubmixerChannel(index);
    groups.erase(groups.begin() + index);
    const int first = AEngineLayout::audioChannels + index;
    std::rotate(channelOutput.begin() + first, channelOutput.begin() + first + 1, channelOutput.end());
    std::rotate(channelSend.begin() + first, channelSend.begin() + first + 1, channelSend.end());
    renumberGroups();
    for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel) {
        int& output = channelOutput[channel];
        if (outputMark >= 0 && output == outputMark)
            output = 0;
        else if (outputMark >= 0 && output > outputMark)
            --output;
        for (int send = 0; send < AEngineLayout::effectBusses; ++send) {
            int& target = channelSend[channel][send];
            if (sendMark >= 0 && target == sendMark)
                target = send;
            else if (sendMark >= 0 && target > sendMark)
                --target;
        }
    }
    if (client != nullptr) client->graphBussesChanged();
    return true;
}

void AHostBusses::removeAllSubmixerChannels() {
    while (!groups.empty()) removeSubmixerChannel(getSubmixerChannelCount() - 1);
}

// The channels' indexes follow their places; their bus entries take the new numbers.
void AHostBusses::renumberGroups() {
    for (int i = 0; i < getSubmixerChannelCount(); ++i) {
        groups[i].index = static_cast<std::int16_t>(i);
        for (AHostBusEntry& entry : busList) {
            if (entry.id != groups[i].busId) continue;
            entry.number = i;
            entry.engineBus = VE_getSubmixerChannelBusId(i);
        }
    }
    std::stable_sort(busList.begin(), busList.end(), [](const AHostBusEntry& a, const AHostBusEntry& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.kind == AHostBusEntry::kindGroupChannel && a.number < b.number;
    });
}

const AHostGroupChannel* AHostBusses::getSubmixerChannel(int index) const {
    return index >= 0 && index < getSubmixerChannelCount() ? &groups[index] : nullptr;
}

void AHostBusses::renameSubmixerChannel(int index, const std::string& name) {
    if (index < 0 || index >= getSubmixerChannelCount()) return;
    groups[index].name = name;
    renameBus(groups[index].busId, name);
    if (client != nullptr) client->groupRenamed(index);
}

std::string AHostBusses::getSubmixerChannelName(int index) const {
    return index >= 0 && index < getSubmixerChannelCount() ? groups[index].name : std::string();
}

bool AHostBusses::isSubmixerStereo(int index) const {
    return index >= 0 && index < getSubmixerChannelCount() && groups[index].stereo;
}

void AHostBusses::setSubmixerMode(int index, int mode) {
    if (index < 0 || index >= getSubmixerChannelCount()) return;
    groups[index].mode = static_cast<std::uint8_t>(mode);
    for (AHostBusEntry& entry : busList)
        if (entry.id == groups[index].busId) entry.mode = mode;
}

void AHostBusses::pairSubmixerChannels(int index, bool stereo) {
    const int first = index & ~1;
    if (first < 0 || first >= getSubmixerChannelCount()) return;
    const bool both = first + 1 < getSubmixerChannelCount();
    if (stereo && both) {
        groups[first].stereo = groups[first + 1].stereo = true;
        VE_setSubMixerStereo(first, 1);
        return;
    }
    groups[first].stereo = false;
    VE_setSubMixerStereo(first, 0);
    if (both) groups[first + 1].stereo = false;
}

int AHostBusses::countGroupChannels() const {
    return static_cast<int>(
        std::count_if(groups.begin(), groups.end(), [](const auto& group) { return group.mode == 0; }));
}
