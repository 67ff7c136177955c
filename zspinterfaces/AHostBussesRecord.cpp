// AHostBusses: the busses record of the mixer settings, and following a driver change.

#include "zspinterfaces/AHostBusses.h"

#include "zspdll/VE.h"
#include "zspinterfaces/AHostBussesClient.h"

#include <algorithm>
#include <cstring>

namespace {

// Offsets of the record's header.
constexpr int codeOffset = 0;
constexpr int versionOffset = 4;
constexpr int inputCountOffset = 8;
constexpr int outputCountOffset = 12;
constexpr int channelCountOffset = 16;
constexpr int effectBusCountOffset = 20;
constexpr int effectBusOutputsOffset = 24;
constexpr int driverNameOffset = 56;
constexpr int groupCountOffset = 88;
// Entry fields.
constexpr int kindField = 0;
constexpr int inUseField = 2;
constexpr int orderField = 4;
constexpr int levelField = 6;
constexpr int nameField = 8;
constexpr int inputField = 0;
constexpr int outputField = 2;
constexpr int sendsField = 4;
constexpr std::int16_t inputKind = 0;
constexpr std::int16_t outputKind = 1;
// A group count above this was written in the other byte order.
constexpr std::int32_t swappedCountLimit = 0x100000;
// Routes beyond these are no defaults.
constexpr int defaultRouteLimit = 1;
constexpr int defaultSendLimit = 9;
constexpr int versionWithRoutes = 1;

std::int32_t read32(const unsigned char* at) {
    return static_cast<std::int32_t>(at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24));
}

std::int16_t read16(const unsigned char* at) {
    return static_cast<std::int16_t>(at[0] | (at[1] << 8));
}

void write32(unsigned char* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void write16(unsigned char* at, int value) {
    const auto bits = static_cast<std::uint16_t>(value);
    at[0] = static_cast<unsigned char>(bits);
    at[1] = static_cast<unsigned char>(bits >> 8);
}

void writeText(unsigned char* at, const std::string& text, int size) {
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(at, text.data(), length);
}

std::string readText(const unsigned char* at, int size) {
    const auto* chars = reinterpret_cast<const char*>(at);
    return std::string(chars, strnlen(chars, static_cast<std::size_t>(size)));
}

std::string currentDriverName() {
    char name[AHostBusses::recordDriverNameSize + 1] {};
    VE_getCurrentQORNDriverName(name);
    return name;
}

int recordChannelCount() {
    return std::clamp(VE_getNumChannels(), 0, AEngineLayout::audioChannels);
}

}  // namespace

int AHostBusses::getRecordSize() const {
    return (recordChannelCount() + 2 * (getInputPortCount() + getOutputPortCount()) + getSubmixerChannelCount()) *
               recordRouteSize +
           recordHeaderSize;
}

bool AHostBusses::writeRecord(void* record, int size) const {
    if (record == nullptr || size < getRecordSize()) return false;
    auto* bytes = static_cast<unsigned char*>(record);
    std::memset(bytes, 0, static_cast<std::size_t>(getRecordSize()));
    const int channels = recordChannelCount();
    write32(bytes + codeOffset, recordCode);
    write32(bytes + versionOffset, recordVersion);
    write32(bytes + inputCountOffset, getInputPortCount());
    write32(bytes + outputCountOffset, getOutputPortCount());
    write32(bytes + channelCountOffset, channels);
    write32(bytes + effectBusCountOffset, AEngineLayout::effectBusses);
    for (int bus = 0; bus < AEngineLayout::effectBusses; ++bus)
        write16(bytes + effectBusOutputsOffset + 2 * bus, effectBusOutput[bus]);
    writeText(bytes + driverNameOffset, currentDriverName(), recordDriverNameSize);
    write32(bytes + groupCountOffset, getSubmixerChannelCount());
    unsigned char* entry = bytes + recordHeaderSize;
    for (const InputPort& input : inputs) {
        write16(entry + kindField, inputKind);
        write16(entry + inUseField, input.inUse ? 1 : 0);
        writeText(entry + nameField, input.name, recordNameSize);
        entry += recordPortSize;
    }
    for (const OutputPort& output : outputs) {
        write16(entry + kindField, outputKind);
        write16(entry + inUseField, output.inUse ? 1 : 0);
        write16(entry + orderField, output.order);
        write16(entry + levelField, output.level);
        writeText(entry + nameField, output.name, recordNameSize);
        entry += recordPortSize;
    }
    auto writeRoutes = [this, &entry](int channel, int input) {
        write16(entry + inputField, input);
        write16(entry + outputField, channelOutput[channel]);
        for (int send = 0; send < recordSends; ++send)
            write16(entry + sendsField + 2 * send, channelSend[channel][send]);
        entry += recordRouteSize;
    };
    for (int channel = 0; channel < channels; ++channel) writeRoutes(channel, channelInput[channel]);
    for (int group = 0; group < getSubmixerChannelCount(); ++group)
        writeRoutes(AEngineLayout::audioChannels + group, 0);
    return true;
}

// The counts, checked against the tables they index and against the record's length.
bool AHostBusses::readCounts(const unsigned char* bytes, int size, PortCounts& counts) const {
    if (size < recordHeaderSize) return false;
    counts.inputs = read32(bytes + inputCountOffset);
    counts.outputs = read32(bytes + outputCountOffset);
    counts.channels = read32(bytes + channelCountOffset);
    counts.groups = read32(bytes + groupCountOffset);
    if (counts.groups > swappedCountLimit) counts.groups = static_cast<std::int32_t>(__builtin_bswap32(counts.groups));
    if (counts.inputs < 0 || counts.inputs > AEngineLayout::portLimit || counts.outputs < 0 ||
        counts.outputs > AEngineLayout::portLimit || counts.channels < 0 ||
        counts.channels > AEngineLayout::audioChannels || counts.groups < 0 || counts.groups > groupChannelLimit)
        return false;
    const std::int64_t needed = recordHeaderSize + std::int64_t { recordPortSize } * (counts.inputs + counts.outputs) +
                                std::int64_t { recordRouteSize } * (counts.channels + counts.groups);
    return size >= needed;
}

int AHostBusses::readRecord(const void* record, int size) {
    const auto* bytes = static_cast<const unsigned char*>(record);
    if (bytes == nullptr || size < versionOffset + 4 || read32(bytes + codeOffset) != recordCode ||
        read32(bytes + versionOffset) == 0) {
        resetFromDriver();
        applyPorts(true);
        return 0;
    }
    PortCounts counts;
    if (!readCounts(bytes, size, counts)) return 0;
    if (readText(bytes + driverNameOffset, recordDriverNameSize) == currentDriverName() &&
        counts.inputs == getInputPortCount() && counts.outputs == getOutputPortCount())
        return readSameDriver(bytes, counts);
    const std::int32_t version = read32(bytes + versionOffset);
    if (hasRoutesBeyondDefaults(bytes, counts))
        readOtherLayout(bytes, counts, version);
    else if (version == versionWithRoutes)
        renumberVersion1Routes(bytes, counts);
    applyPorts(false);
    return 1;
}

int AHostBusses::readSameDriver(const unsigned char* bytes, const PortCounts& counts) {
    const unsigned char* entry = bytes + recordHeaderSize;
    for (int port = 0; port < counts.inputs; ++port, entry += recordPortSize) {
        if (read16(entry + kindField) != inputKind) return 0;
        if (read16(entry + inUseField) != 0)
            activateInputPair(port);
        else
            deactivateInputPair(port, true);
        setInputName(port, readText(entry + nameField, recordNameSize));
    }
    std::vector<std::int16_t> levels;
    for (int position = 0; position < counts.outputs; ++position, entry += recordPortSize) {
        const std::int16_t order = read16(entry + orderField);
        if (read16(entry + kindField) != outputKind || order < 0 || order >= counts.outputs) return 0;
        outputs[position].order = order;
        if (read16(entry + inUseField) != 0)
            activateOutputPair(position);
        else
            deactivateOutputPair(position, true);
        setOutputName(position, readText(entry + nameField, recordNameSize));
        levels.push_back(read16(entry + levelField));
    }
    applyPorts(false);
    for (int position = 0; position < counts.outputs; ++position) setOutputLevel(position, levels[position]);
    for (int bus = 0; bus < AEngineLayout::effectBusses; ++bus)
        setEffectBusOutput(bus, read16(bytes + effectBusOutputsOffset + 2 * bus));
    if (client != nullptr) client->refresh();
    return 1;
}

bool AHostBusses::hasRoutesBeyondDefaults(const unsigned char* bytes, const PortCounts& counts) const {
    const unsigned char* entry = bytes + recordHeaderSize + recordPortSize * (counts.inputs + counts.outputs);
    for (int i = 0; i < counts.channels + counts.groups; ++i, entry += recordRouteSize) {
        if (read16(entry + inputField) > defaultRouteLimit || read16(entry + outputField) > defaultRouteLimit)
            return true;
        for (int send = 0; send < recordSends; ++send)
            if (read16(entry + sendsField + 2 * send) > defaultSendLimit) return true;
    }
    for (int bus = 0; bus < AEngineLayout::effectBusses; ++bus)
        if (read16(bytes + effectBusOutputsOffset + 2 * bus) > defaultRouteLimit) return true;
    return false;
}

void AHostBusses::readOtherLayout(const unsigned char* bytes, const PortCounts& counts, std::int32_t version) {
    inputs.assign(static_cast<std::size_t>(counts.inputs), InputPort {});
    outputs.assign(static_cast<std::size_t>(counts.outputs), OutputPort {});
    const unsigned char* entry = bytes + recordHeaderSize;
    for (InputPort& input : inputs) {
        input.inUse = read16(entry + inUseField) != 0;
        input.name = readText(entry + nameField, recordNameSize);
        entry += recordPortSize;
    }
    for (int position = 0; position < counts.outputs; ++position, entry += recordPortSize) {
        const std::int16_t order = read16(entry + orderField);
        outputs[position].inUse = read16(entry + inUseField) != 0;
        outputs[position].order = order >= 0 && order < counts.outputs ? order : position;
        outputs[position].level = read16(entry + levelField);
        outputs[position].name = readText(entry + nameField, recordNameSize);
    }
    if (version == versionWithRoutes) {
        auto readRoutes = [this, &entry](int channel) {
            channelOutput[channel] = read16(entry + outputField);
            for (int send = 0; send < recordSends; ++send)
                channelSend[channel][send] = read16(entry + sendsField + 2 * send);
            entry += recordRouteSize;
        };
        for (int channel = 0; channel < counts.channels; ++channel) {
            channelInput[channel] = read16(entry + inputField);
            readRoutes(channel);
        }
        for (int group = 0; group < counts.groups; ++group) readRoutes(AEngineLayout::audioChannels + group);
    }
    for (int bus = 0; bus < AEngineLayout::effectBusses; ++bus)
        effectBusOutput[bus] = read16(bytes + effectBusOutputsOffset + 2 * bus);
    std::vector<std::int16_t> levels;
    for (const OutputPort& output : outputs) levels.push_back(output.level);
    syncWithDriver();
    applyPorts(true);
    for (int position = 0; position < std::min(getOutputPortCount(), static_cast<int>(levels.size())); ++position)
        setOutputLevel(position, levels[position]);
}

void AHostBusses::renumberVersion1Routes(const unsigned char* bytes, const PortCounts& counts) {
    const unsigned char* entry = bytes + recordHeaderSize;
    int recordActive = 0;
    for (int position = 0; position < counts.outputs; ++position)
        if (read16(entry + recordPortSize * (counts.inputs + position) + inUseField) != 0) ++recordActive;
    const int ports = 2;
    for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel) {
        if (channelOutput[channel] >= recordActive) channelOutput[channel] += ports - recordActive;
        for (int& target : channelSend[channel])
            if (target >= recordActive + firstSendPortTarget) target += ports - recordActive;
    }
}

// ---------------------------------------------------------------------------------------
// Following a driver change

void AHostBusses::syncWithDriver() {
    const int oldActive = countActiveOutputs();
    const int oldInputs = getInputPortCount();
    const int oldOutputs = getOutputPortCount();
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
    VE_getNumPorts(&inputCount, &outputCount);
    inputs.resize(static_cast<std::size_t>(std::clamp(inputCount, 0, AEngineLayout::portLimit)));
    outputs.resize(static_cast<std::size_t>(std::clamp(outputCount, 0, AEngineLayout::portLimit)));
    nameDefaultPorts(std::min(oldInputs, getInputPortCount()), std::min(oldOutputs, getOutputPortCount()));
    for (int position = 0; position < getOutputPortCount(); ++position)
        if (outputs[position].order >= getOutputPortCount()) outputs[position].order = position;
    const int active = countActiveOutputs();
    for (int bus = 0; bus < AEngineLayout::effectBusses; ++bus)
        if (effectBusOutput[bus] >= active) effectBusOutput[bus] = bus % 2;
    for (int channel = 0; channel < AEngineLayout::engineChannels; ++channel) {
        int& output = channelOutput[channel];
        if (output >= oldActive)
            output += active - oldActive;
        else if (output >= active)
            output = channel % 2;
        for (int send = 0; send < AEngineLayout::effectBusses; ++send) {
            int& target = channelSend[channel][send];
            if (target >= oldActive + firstSendPortTarget)
                target += active - oldActive;
            else if (target >= active + firstSendPortTarget)
                target = send;
        }
    }
    for (int channel = 0; channel < AEngineLayout::audioChannels; ++channel)
        if (channelInput[channel] >= countActiveInputs()) channelInput[channel] = channel % 2;
    for (const AHostGroupChannel& group : groups) VE_setSubMixerStereo(group.index, group.stereo ? 1 : 0);
    checkPortSet();
}

void AHostBusses::checkPortSet() {
    bool unusual = getInputPortCount() < 2 || !inputs[0].inUse || !inputs[1].inUse;
    for (int position = 0; position < getOutputPortCount(); ++position)
        unusual = unusual || outputs[position].order != position || (position >= 2 && outputs[position].inUse);
    for (int port = 2; port < getInputPortCount(); ++port) unusual = unusual || inputs[port].inUse;
    if (unusual) {
        outputMarker = inputMarker = -1;
        applyPorts(true);
    }
    setRoutesInEngine();
}
