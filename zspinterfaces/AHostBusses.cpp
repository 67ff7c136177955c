#include "zspinterfaces/AHostBusses.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UAlert.h"
#include "zspdll/FaderLaw.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostBussesClient.h"
#include "zspmixer/ZSPMixerMessage.h"

#include <algorithm>
#include <cmath>
#include <memory>

TARVEX_DEFINE_CLASS(AHostBusses, CmObject, 0)

namespace {

constexpr int driverPortNameSize = 64;
constexpr int unityGain = 16384;
constexpr int levelTableSize = 128;
constexpr int remapAnswer = 1;

// The mixer's numbered texts this file shows.
constexpr std::int16_t mixerMessageNotWhileRecording = 4;
constexpr std::int16_t mixerMessageCancel = 14;
constexpr std::int16_t mixerMessageOutputRemap = 96;
constexpr std::int16_t mixerMessageInputRemap = 98;
constexpr std::int16_t mixerMessageNoInput = 99;

UTranslationRecord leftSuffix { " L" };
UTranslationRecord rightSuffix { " R" };
UTranslationRecord remapButton { "Remap" };

std::unique_ptr<AHostBusses> programBusses;

}  // namespace

AHostBusses::AHostBusses()
    : channelOutput(AEngineLayout::engineChannels, 0),
      channelSend(AEngineLayout::engineChannels),
      channelInput(AEngineLayout::audioChannels, 0) {
    resetFromDriver();
}

AHostBusses::AHostBusses(const AHostBusses& other)
    : CmObject(other),
      client(other.client),
      inputs(other.inputs),
      outputs(other.outputs),
      portsChanged(other.portsChanged),
      outputMarker(other.outputMarker),
      markerWidth(other.markerWidth),
      markerAdded(other.markerAdded),
      inputMarker(other.inputMarker),
      channelOutput(other.channelOutput),
      channelSend(other.channelSend),
      channelInput(other.channelInput),
      effectBusOutput(other.effectBusOutput),
      busList(other.busList),
      nextBusId(other.nextBusId),
      groups(other.groups),
      ownsEngineBusses(false) {
}

AHostBusses::~AHostBusses() {
    if (!ownsEngineBusses) return;
    removeAllSubmixerChannels();
    removeAllBusses();
}

AHostBusses* AHostBusses::global() {
    return programBusses.get();
}

bool createHostBusses() {
    if (!programBusses) programBusses = std::make_unique<AHostBusses>();
    return true;
}

void deleteHostBusses() {
    programBusses.reset();
}

// ---------------------------------------------------------------------------------------
// Starting from the driver

void AHostBusses::resetFromDriver() {
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
    VE_getNumPorts(&inputCount, &outputCount);
    inputs.assign(std::clamp(inputCount, 0, AEngineLayout::portLimit), InputPort {});
    outputs.assign(std::clamp(outputCount, 0, AEngineLayout::portLimit), OutputPort {});
    for (int position = 0; position < getOutputPortCount(); ++position) outputs[position].order = position;
    for (int position = 0; position < std::min(2, getOutputPortCount()); ++position) outputs[position].inUse = true;
    if (getInputPortCount() > 1) inputs[0].inUse = inputs[1].inUse = true;
    setDefaultRoutes();
    nameDefaultPorts(0, 0);
    portsChanged = true;
    outputMarker = inputMarker = -1;
    for (const AHostGroupChannel& group : groups) VE_setSubMixerStereo(group.index, group.stereo ? 1 : 0);
}

void AHostBusses::setDefaultRoutes() {
    for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel) {
        channelOutput[channel] = 0;
        for (int send = 0; send < AEngineLayout::effectBusses; ++send) channelSend[channel][send] = send;
    }
    for (int channel = 0; channel < AEngineLayout::audioChannels; ++channel) channelInput[channel] = channel % 2;
    effectBusOutput.fill(0);
}

void AHostBusses::nameDefaultPorts(int firstInput, int firstOutput) {
    for (int port = firstOutput; port < getOutputPortCount(); ++port)
        outputs[port].name = "BUS " + std::to_string(port / 2 + 1);
    for (int port = firstInput; port < getInputPortCount(); ++port)
        inputs[port].name = "IN " + std::to_string(port + 1);
}

// ---------------------------------------------------------------------------------------
// Ports

int AHostBusses::countActiveOutputs() const {
    return static_cast<int>(std::count_if(outputs.begin(), outputs.end(), [](const auto& port) { return port.inUse; }));
}

int AHostBusses::countActiveInputs() const {
    return static_cast<int>(std::count_if(inputs.begin(), inputs.end(), [](const auto& port) { return port.inUse; }));
}

bool AHostBusses::isOutputActive(int position) const {
    return position >= 0 && position < getOutputPortCount() && outputs[position].inUse;
}

bool AHostBusses::isInputActive(int port) const {
    return port >= 0 && port < getInputPortCount() && inputs[port].inUse;
}

int AHostBusses::getOutputOrder(int position) const {
    return position >= 0 && position < getOutputPortCount() ? outputs[position].order : -1;
}

int AHostBusses::getOutputPosition(int driverPort) const {
    for (int position = 0; position < getOutputPortCount(); ++position)
        if (outputs[position].order == driverPort) return position;
    return -1;
}

int AHostBusses::getActiveOutputIndex(int position) const {
    if (!isOutputActive(position)) return -1;
    return static_cast<int>(
        std::count_if(outputs.begin(), outputs.begin() + position, [](const auto& port) { return port.inUse; }));
}

int AHostBusses::activeInputIndex(int port) const {
    if (!isInputActive(port)) return -1;
    return static_cast<int>(
        std::count_if(inputs.begin(), inputs.begin() + port, [](const auto& input) { return input.inUse; }));
}

void AHostBusses::activateOutputPair(int position) {
    const int pair = position & ~1;
    if (pair < 0 || pair + 1 >= getOutputPortCount() || (outputs[pair].inUse && outputs[pair + 1].inUse)) return;
    outputs[pair].inUse = outputs[pair + 1].inUse = true;
    outputMarker = getActiveOutputIndex(pair);
    markerWidth = 2;
    markerAdded = true;
    portsChanged = true;
}

bool AHostBusses::outputPairInUse(int activeIndex) const {
    auto onPair = [activeIndex](int target) { return target == activeIndex || target == activeIndex + 1; };
    for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel) {
        if (onPair(channelOutput[channel])) return true;
        for (int target : channelSend[channel])
            if (onPair(target - firstSendPortTarget)) return true;
    }
    return std::any_of(effectBusOutput.begin(), effectBusOutput.end(), onPair);
}

bool AHostBusses::askRemap(const char* question) const {
    return UAlert::show(question, getTranslatedString(&remapButton), getMixerMessage(mixerMessageCancel)) ==
           remapAnswer;
}

bool AHostBusses::deactivateOutputPair(int position, bool quiet) {
    const int pair = position & ~1;
    if (pair < 2 || pair + 1 >= getOutputPortCount()) return false;
    if (!outputs[pair].inUse && !outputs[pair + 1].inUse) return true;
    const int marker = getActiveOutputIndex(outputs[pair].inUse ? pair : pair + 1);
    outputMarker = marker;
    markerWidth = 2;
    markerAdded = false;
    if (!quiet && outputPairInUse(marker) && !askRemap(getMixerMessage(mixerMessageOutputRemap))) {
        outputMarker = -1;
        return false;
    }
    auto onPair = [marker](int target) { return target == marker || target == marker + 1; };
    for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel) {
        if (onPair(channelOutput[channel])) channelOutput[channel] = 0;
        for (int send = 0; send < AEngineLayout::effectBusses; ++send)
            if (onPair(channelSend[channel][send] - firstSendPortTarget)) channelSend[channel][send] = send;
    }
    for (int& target : effectBusOutput)
        if (onPair(target)) target = 0;
    outputs[pair].inUse = outputs[pair + 1].inUse = false;
    portsChanged = true;
    return true;
}

void AHostBusses::activateInputPair(int port) {
    const int pair = port & ~1;
    if (pair < 0 || pair + 1 >= getInputPortCount() || (inputs[pair].inUse && inputs[pair + 1].inUse)) return;
    if (VE_isRecording()) {
        UAlert::show(getMixerMessage(mixerMessageNotWhileRecording));
        return;
    }
    const bool someInUse = countActiveInputs() > 0;
    inputs[pair].inUse = inputs[pair + 1].inUse = true;
    if (someInUse) inputMarker = activeInputIndex(pair);
    portsChanged = true;
}

bool AHostBusses::deactivateInputPair(int port, bool quiet) {
    const int pair = port & ~1;
    if (pair < 0 || pair + 1 >= getInputPortCount()) return false;
    if (!inputs[pair].inUse && !inputs[pair + 1].inUse) return true;
    if (VE_isRecording()) {
        UAlert::show(getMixerMessage(mixerMessageNotWhileRecording));
        return false;
    }
    const int first = activeInputIndex(inputs[pair].inUse ? pair : pair + 1);
    const int width = (inputs[pair].inUse ? 1 : 0) + (inputs[pair + 1].inUse ? 1 : 0);
    auto onPair = [first, width](int input) { return input >= first && input < first + width; };
    const bool used = std::any_of(channelInput.begin(), channelInput.end(), onPair);
    if (!quiet && used && !askRemap(getMixerMessage(mixerMessageInputRemap))) return false;
    for (int channel = 0; channel < AEngineLayout::audioChannels; ++channel) {
        int& input = channelInput[channel];
        if (onPair(input)) {
            input = channel % 2;
            if (client != nullptr) client->channelInputChanged(channel);
        } else if (input >= first + width) {
            input = input >= 2 ? input - 2 : input % 2;
        }
    }
    inputs[pair].inUse = inputs[pair + 1].inUse = false;
    portsChanged = true;
    return true;
}

bool AHostBusses::swapOutputPair(int position, int driverPort) {
    const int pair = position & ~1;
    const int driverPair = driverPort & ~1;
    const int holder = getOutputPosition(driverPair) & ~1;
    if (pair < 0 || pair + 1 >= getOutputPortCount() || holder < 0) return false;
    auto swapPairs = [this, pair, holder] {
        std::swap(outputs[pair].order, outputs[holder].order);
        std::swap(outputs[pair + 1].order, outputs[holder + 1].order);
    };
    swapPairs();
    portsChanged = true;
    if (applyPorts(false)) return true;
    swapPairs();
    portsChanged = true;
    applyPorts(false);
    return false;
}

std::vector<std::int32_t> AHostBusses::portList() const {
    std::vector<std::int32_t> list;
    for (int port = 0; port < getInputPortCount(); ++port)
        if (inputs[port].inUse) list.push_back(port);
    for (const OutputPort& output : outputs)
        if (output.inUse) list.push_back(output.order);
    return list;
}

bool AHostBusses::applyPorts(bool forced) {
    if (!portsChanged && !forced) return true;
    if (countActiveOutputs() < 2 && getInputPortCount() > 0 && getOutputPortCount() > 1)
        outputs[0].inUse = outputs[1].inUse = true;
    const std::vector<std::int32_t> list = portList();
    if (client != nullptr) client->portsChanging();
    const bool taken = VE_setPorts(list.data(), countActiveInputs(), countActiveOutputs()) != 0;
    shiftRoutes();
    portsChanged = false;
    setRoutesInEngine();
    if (client != nullptr) {
        client->routesChanged();
        client->portsChanged();
        client->refresh();
    }
    return taken;
}

// After a pair went out of use (or into it) the targets behind it move down (or up).
void AHostBusses::shiftRoutes() {
    const int m = outputMarker;
    const int w = markerWidth;
    if (m >= 0) {
        const bool added = markerAdded;
        for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel) {
            int& output = channelOutput[channel];
            if (added ? output >= m : output == m)
                output = added ? output + w : 0;
            else if (!added && output > m)
                output -= w;
            for (int send = 0; send < AEngineLayout::effectBusses; ++send) {
                int& target = channelSend[channel][send];
                if (added ? target >= m + firstSendPortTarget : target == m + firstSendPortTarget)
                    target = added ? target + w : send;
                else if (!added && target > m + firstSendPortTarget)
                    target -= w;
            }
        }
        for (int bus = 0; bus < AEngineLayout::effectBusses; ++bus) {
            int& target = effectBusOutput[bus];
            if (added ? target >= m : target == m)
                target = added ? target + w : bus;
            else if (!added && target > m)
                target -= w;
        }
    }
    if (inputMarker >= 0)
        for (int& input : channelInput)
            if (input >= inputMarker) input += 2;
    outputMarker = inputMarker = -1;
}

void AHostBusses::setRoutesInEngine() {
    const int audio = std::min(VE_getNumChannels(), AEngineLayout::audioChannels);
    auto setChannel = [this](int channel) {
        setChannelOutput(channel, channelOutput[channel]);
        for (int send = 0; send < AEngineLayout::effectBusses; ++send)
            setChannelSend(channel, send, channelSend[channel][send]);
    };
    for (int channel = 0; channel < audio; ++channel) {
        if (channelInput[channel] < countActiveInputs()) VE_setChannelInput(channel, channelInput[channel]);
        setChannel(channel);
    }
    for (const AHostGroupChannel& group : groups) setChannel(AEngineLayout::audioChannels + group.index);
    for (int bus = 0; bus < AEngineLayout::effectBusses; ++bus) setEffectBusOutput(bus, effectBusOutput[bus]);
}

bool AHostBusses::routeEffectBusToPort(int effectBus, int driverPort) {
    const int position = getOutputPosition(driverPort);
    if (position < 0 || effectBus < 0 || effectBus >= AEngineLayout::effectBusses) return false;
    activateOutputPair(position);
    if (!applyPorts(false)) return false;
    return setEffectBusOutput(effectBus, getActiveOutputIndex(position & ~1));
}

// ---------------------------------------------------------------------------------------
// Names, levels and meters

bool AHostBusses::getDriverOutputName(int position, std::string& name, bool numbered) const {
    if (position < 0 || position >= getOutputPortCount()) return false;
    const int port = outputs[position].order;
    char text[driverPortNameSize + 1] {};
    std::int16_t available = 0;
    VE_getPortInfo(1, port, text, &available);
    name = text;
    if (!numbered) return available != 0;
    int alike = 0;
    int rank = 0;
    for (int other = 0; other < getOutputPortCount(); other += 2) {
        char otherText[driverPortNameSize + 1] {};
        VE_getPortInfo(1, other, otherText, nullptr);
        if (name != otherText) continue;
        if (other < (port & ~1)) ++rank;
        ++alike;
    }
    if (alike > 1) name += " " + std::to_string(2 * rank + 1) + "+" + std::to_string(2 * rank + 2);
    return available != 0;
}

bool AHostBusses::getDriverInputName(int port, std::string& name, bool numbered) const {
    if (port < 0 || port >= getInputPortCount()) return false;
    char text[driverPortNameSize + 1] {};
    std::int16_t available = 0;
    VE_getPortInfo(0, port, text, &available);
    name = text;
    if (!numbered) return available != 0;
    int alike = 0;
    int rank = 0;
    for (int other = 0; other < getInputPortCount(); ++other) {
        char otherText[driverPortNameSize + 1] {};
        VE_getPortInfo(0, other, otherText, nullptr);
        if (name != otherText) continue;
        if (other <= port) ++rank;
        ++alike;
    }
    if (alike > 1) name += " " + std::to_string(rank);
    return available != 0;
}

bool AHostBusses::getOutputName(int position, std::string& name, bool bare) const {
    if (position < 0 || position >= getOutputPortCount() || outputs[position].name.empty()) return false;
    name = outputs[position].name;
    if (!bare) name += getTranslatedString(position % 2 == 0 ? &leftSuffix : &rightSuffix);
    return true;
}

void AHostBusses::setOutputName(int position, const std::string& name) {
    const int pair = position & ~1;
    if (pair < 0 || pair >= getOutputPortCount()) return;
    outputs[pair].name = name;
    if (pair + 1 < getOutputPortCount()) outputs[pair + 1].name = name;
}

std::string AHostBusses::getInputName(int port) const {
    if (port < 0 || port >= getInputPortCount()) return getMixerMessage(mixerMessageNoInput);
    return inputs[port].name;
}

void AHostBusses::setInputName(int port, const std::string& name) {
    if (port >= 0 && port < getInputPortCount()) inputs[port].name = name;
}

// The engine mixer's level table at the high byte of a fader position, as 1.14 gain.
std::int16_t AHostBusses::engineLevel(std::int16_t level) const {
    const int index = (static_cast<std::uint16_t>(level) >> 8) & (levelTableSize - 1);
    const double gain = zsp::FaderLaw::gain(index << 8) * unityGain;
    return static_cast<std::int16_t>(std::min(std::lround(gain), 32767L));
}

void AHostBusses::setOutputLevel(int position, std::int16_t level) {
    if (position < 0 || position >= getOutputPortCount()) return;
    const std::lock_guard<std::mutex> hold(levelLock);
    outputs[position].level = level;
    outputs[position].scheduled = false;
    const int pair = position & ~1;
    const int index = getActiveOutputIndex(pair);
    if (index < 0 || pair + 1 >= getOutputPortCount()) return;
    VE_setParam(index, VE_ParamOutputLevels, engineLevel(outputs[pair].level), engineLevel(outputs[pair + 1].level),
                index);
}

// The engine takes a pair's two levels at once: the partner keeps the level last sent for it,
// its own automation's when it has one (a linked pair sends both ports for one sample).
void AHostBusses::scheduleOutputLevel(std::int64_t sample, int position, std::int16_t level) {
    if (position < 0 || position >= getOutputPortCount()) return;
    const std::lock_guard<std::mutex> hold(levelLock);
    outputs[position].scheduled = true;
    outputs[position].scheduledLevel = level;
    const int pair = position & ~1;
    const int index = getActiveOutputIndex(pair);
    if (index < 0 || pair + 1 >= getOutputPortCount()) return;
    const auto sent = [this](int port) {
        return outputs[port].scheduled ? outputs[port].scheduledLevel : outputs[port].level;
    };
    const std::int16_t first = sent(pair);
    const std::int16_t second = sent(pair + 1);
    VE_scheduleParam(sample, index, VE_ParamOutputLevels, engineLevel(first), engineLevel(second), index);
}

std::int16_t AHostBusses::getOutputLevel(int position) const {
    if (position < 0 || position >= getOutputPortCount()) return 0;
    const std::lock_guard<std::mutex> hold(levelLock);
    return outputs[position].level;
}

float AHostBusses::getOutputMeter(int position) const {
    const int index = getActiveOutputIndex(position);
    return index < 0 ? 0.0f : VE_getFloatVu(~index);
}
