// AHostBusses: routes, routing targets and their codes.

#include "zspinterfaces/AHostBusses.h"

#include "zspdll/VE.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AHostBussesClient.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPMixerMessage.h"

#include <utility>

namespace {

constexpr std::int16_t mixerMessageNoEffect = 97;

bool isEngineChannel(int channel) {
    return channel >= 0 && channel < AEngineLayout::engineChannels;
}

std::int32_t makeCode(int kind, int number) {
    return kind * AHostBusses::codeKindBase + number;
}

}  // namespace

// The bus-list entries that serve as output targets, in list order.
std::vector<int> AHostBusses::outputTargetEntries() const {
    std::vector<int> entries;
    for (int i = 0; i < static_cast<int>(busList.size()); ++i)
        if (busList[i].kind != AHostBusEntry::kindGroupChannel || busList[i].isPlainGroup()) entries.push_back(i);
    return entries;
}

std::vector<int> AHostBusses::sendTargetEntries() const {
    std::vector<int> entries;
    for (int i = 0; i < static_cast<int>(busList.size()); ++i)
        if (busList[i].isPlainGroup() || (busList[i].kind == AHostBusEntry::kindVirtual && i % 2 == 1))
            entries.push_back(i);
    return entries;
}

int AHostBusses::countOutputTargets() const {
    return countActiveOutputs() + static_cast<int>(outputTargetEntries().size());
}

int AHostBusses::countSendTargets() const {
    return firstSendPortTarget + countActiveOutputs() + static_cast<int>(sendTargetEntries().size());
}

// What the engine takes for an output target: an output position or a bus id; -1 for none.
int AHostBusses::engineOutputTarget(int target) const {
    if (target < 0) return -1;
    const int ports = countActiveOutputs();
    if (target < ports) return target;
    const std::vector<int> entries = outputTargetEntries();
    const int entry = target - ports;
    return entry < static_cast<int>(entries.size()) ? busList[entries[entry]].engineBus : -1;
}

int AHostBusses::engineSendTarget(int target) const {
    if (target < 0) return -1;
    if (target < firstSendPortTarget) return ~target;
    const int ports = countActiveOutputs();
    if (target - firstSendPortTarget < ports) return target - firstSendPortTarget;
    const std::vector<int> entries = sendTargetEntries();
    const int entry = target - firstSendPortTarget - ports;
    return entry < static_cast<int>(entries.size()) ? busList[entries[entry]].engineBus : -1;
}

bool AHostBusses::setChannelOutput(int channel, int target) {
    if (!isEngineChannel(channel)) return false;
    const int engineTarget = engineOutputTarget(target);
    if (engineTarget < 0) return false;
    const int value = engineTarget & ~1;
    const bool taken = AEngineLayout::isSubmixer(channel)
                           ? VE_setSubmixerChannelBus(channel - AEngineLayout::audioChannels, value) != 0
                           : VE_setChannelBus(channel, value) != 0;
    if (taken) channelOutput[channel] = target;
    return taken;
}

int AHostBusses::getChannelOutput(int channel) const {
    return isEngineChannel(channel) ? channelOutput[channel] : 0;
}

bool AHostBusses::setChannelSend(int channel, int send, int target) {
    if (settingSend || !isEngineChannel(channel) || send < 0 || send >= AEngineLayout::effectBusses) return false;
    const int engineTarget = engineSendTarget(target);
    if (target < 0 || (target >= firstSendPortTarget && engineTarget < 0)) return false;
    settingSend = true;
    const bool taken = AEngineLayout::isSubmixer(channel)
                           ? VE_setSubmixerChannelFxBus(channel - AEngineLayout::audioChannels, send, engineTarget) != 0
                           : VE_setChannelFxBus(channel, send, engineTarget) != 0;
    if (taken) channelSend[channel][send] = target;
    settingSend = false;
    return taken;
}

int AHostBusses::getChannelSend(int channel, int send) const {
    if (!isEngineChannel(channel) || send < 0 || send >= AEngineLayout::effectBusses) return 0;
    return channelSend[channel][send];
}

bool AHostBusses::setChannelInput(int channel, int input) {
    if (channel < 0 || channel >= AEngineLayout::audioChannels || VE_isRecording()) return false;
    if (input < 0 || input >= countActiveInputs() || VE_setChannelInput(channel, input) == 0) return false;
    channelInput[channel] = input;
    if (client != nullptr) client->channelInputChanged(channel);
    return true;
}

int AHostBusses::getChannelInput(int channel) const {
    return channel >= 0 && channel < AEngineLayout::audioChannels ? channelInput[channel] : 0;
}

bool AHostBusses::setEffectBusOutput(int effectBus, int target) {
    if (effectBus < 0 || effectBus >= AEngineLayout::effectBusses) return false;
    target &= ~1;
    if (target < 0 || target >= countOutputTargets()) return false;
    const int engineTarget = engineOutputTarget(target);
    if (engineTarget < 0 || VE_setFxBus(effectBus, engineTarget) == 0) return false;
    effectBusOutput[effectBus] = target;
    if (client != nullptr) client->graphBussesChanged();
    return true;
}

int AHostBusses::getEffectBusOutput(int effectBus) const {
    return effectBus >= 0 && effectBus < AEngineLayout::effectBusses ? effectBusOutput[effectBus] : 0;
}

// A submixer channel reaches group channels of higher index only, so that no loop forms.
bool AHostBusses::canRouteOutput(int channel, int target) const {
    const int ports = countActiveOutputs();
    if (target >= 0 && target < ports) return true;
    if (!AEngineLayout::isSubmixer(channel)) return true;
    const std::vector<int> entries = outputTargetEntries();
    const int entry = target - ports;
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return false;
    const AHostBusEntry& bus = busList[entries[entry]];
    return bus.kind != AHostBusEntry::kindGroupChannel || bus.number > channel - AEngineLayout::audioChannels;
}

bool AHostBusses::canRouteSend(int channel, int target) const {
    if (target >= 0 && target < firstSendPortTarget) return true;
    if (!isEngineChannel(channel)) return false;
    const int ports = countActiveOutputs();
    const int output = channelOutput[channel];
    if (target - firstSendPortTarget < ports)
        return (target - firstSendPortTarget) / 2 != output / 2 || output >= ports;
    const std::vector<int> entries = sendTargetEntries();
    const int entry = target - firstSendPortTarget - ports;
    if (entry >= static_cast<int>(entries.size())) return false;
    const AHostBusEntry& bus = busList[entries[entry]];
    const int outputBus = engineOutputTarget(output);
    if (bus.kind == AHostBusEntry::kindGroupChannel)
        return AEngineLayout::isSubmixer(channel) && channel - AEngineLayout::audioChannels < bus.number &&
               bus.engineBus != outputBus;
    return bus.engineBus != outputBus;
}

int AHostBusses::graphBusOfOutput(int target) const {
    const std::vector<int> entries = outputTargetEntries();
    const int entry = target - countActiveOutputs();
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return -1;
    const AHostBusEntry& bus = busList[entries[entry]];
    return bus.kind == AHostBusEntry::kindGraphBus ? bus.number : -1;
}

int AHostBusses::pairedSendTarget(int target) const {
    const int ports = countActiveOutputs();
    if (target < firstSendPortTarget) return target;
    if (target - firstSendPortTarget < ports) return target + 1 < firstSendPortTarget + ports ? target + 1 : target;
    const std::vector<int> entries = sendTargetEntries();
    const int entry = target - firstSendPortTarget - ports;
    if (entry + 1 >= static_cast<int>(entries.size())) return target;
    const bool groups = busList[entries[entry]].kind == AHostBusEntry::kindGroupChannel &&
                        busList[entries[entry + 1]].kind == AHostBusEntry::kindGroupChannel;
    return groups ? target + 1 : target;
}

bool AHostBusses::getOutputTargetName(int target, std::string& name, bool bare) const {
    const int ports = countActiveOutputs();
    if (target < 0) return false;
    if (target < ports) {
        for (int position = 0; position < getOutputPortCount(); ++position)
            if (getActiveOutputIndex(position) == target) return getOutputName(position, name, bare);
        return false;
    }
    const std::vector<int> entries = outputTargetEntries();
    if (target - ports >= static_cast<int>(entries.size())) return false;
    name = busList[entries[target - ports]].name;
    return true;
}

bool AHostBusses::getSendTargetName(int target, std::string& name) const {
    if (target < 0) return false;
    if (target < firstSendPortTarget) {
        const AFxManager* manager = AFxManager::global();
        const ANEffect* effect = manager != nullptr ? manager->getSendEffect(target) : nullptr;
        name = effect != nullptr ? effect->getName() : getMixerMessage(mixerMessageNoEffect);
        return true;
    }
    const int ports = countActiveOutputs();
    if (target - firstSendPortTarget < ports) return getOutputTargetName(target - firstSendPortTarget, name, false);
    const std::vector<int> entries = sendTargetEntries();
    const int entry = target - firstSendPortTarget - ports;
    if (entry >= static_cast<int>(entries.size())) return false;
    name = busList[entries[entry]].name;
    return true;
}

std::int32_t AHostBusses::getTargetCode(int target) const {
    const int ports = countActiveOutputs();
    if (target < 0) return -1;
    if (target < ports) return makeCode(codeOutputPort, target);
    const std::vector<int> entries = outputTargetEntries();
    if (target - ports >= static_cast<int>(entries.size())) return -1;
    const int index = entries[target - ports];
    const AHostBusEntry& bus = busList[index];
    if (bus.kind != AHostBusEntry::kindGroupChannel) return makeCode(bus.kind, bus.number);
    int ordinal = 0;
    for (int i = 0; i < index; ++i)
        if (busList[i].kind == AHostBusEntry::kindGroupChannel) ++ordinal;
    return makeCode(codeGroupChannel, ordinal);
}

int AHostBusses::getTargetFromCode(std::int32_t code) const {
    if (code < codeKindBase) return code;
    for (int target = 0; target < countOutputTargets(); ++target)
        if (getTargetCode(target) == code) return target;
    return -1;
}

std::int32_t AHostBusses::getSendTargetCode(int target) const {
    if (target < 0) return -1;
    if (target < firstSendPortTarget) return makeCode(codeEffectBus, target);
    const int ports = countActiveOutputs();
    if (target - firstSendPortTarget < ports) return makeCode(codeOutputPort, target - firstSendPortTarget);
    const std::vector<int> entries = sendTargetEntries();
    const int entry = target - firstSendPortTarget - ports;
    if (entry >= static_cast<int>(entries.size())) return -1;
    const AHostBusEntry& bus = busList[entries[entry]];
    if (bus.kind != AHostBusEntry::kindGroupChannel) return makeCode(bus.kind, bus.number);
    int ordinal = 0;
    for (int i = 0; i < entries[entry]; ++i)
        if (busList[i].kind == AHostBusEntry::kindGroupChannel) ++ordinal;
    return makeCode(codeGroupChannel, ordinal);
}

int AHostBusses::getSendTargetFromCode(std::int32_t code) const {
    if (code < codeKindBase) return code;
    for (int target = 0; target < countSendTargets(); ++target)
        if (getSendTargetCode(target) == code) return target;
    return -1;
}
