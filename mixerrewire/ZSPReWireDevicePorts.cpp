// ZSPReWireDevice: a MIDI input and output port for every event channel the device
// publishes, kept in a table sorted by bus * 0x10000 + channel.

#include "mixerrewire/ZSPReWireDevice.h"

#include "midi/PMidiOutput.h"
#include "mixerrewire/ZSPReWireInput.h"
#include "platform/rewire/ReWire.h"
#include "zspdll/VE.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::int32_t rewirePortKey(int bus, int channel) {
    return bus * 0x10000 + channel;
}

}  // namespace

std::vector<ZSPReWireDevice::EventPorts>::iterator ZSPReWireDevice::findPorts(std::int32_t key) {
    const auto found =
        std::lower_bound(eventPorts.begin(), eventPorts.end(), key,
                         [](const EventPorts& entry, std::int32_t wanted) { return entry.key < wanted; });
    return found != eventPorts.end() && found->key == key ? found : eventPorts.end();
}

ZSPReWireInput* ZSPReWireDevice::findInput(int bus, int channel) const {
    const FLockHolder hold(portsLock);
    const auto found = const_cast<ZSPReWireDevice*>(this)->findPorts(rewirePortKey(bus, channel));
    return found != eventPorts.end() ? found->input : nullptr;
}

PMidiOutput* ZSPReWireDevice::findOutput(int bus, int channel) const {
    const FLockHolder hold(portsLock);
    const auto found = const_cast<ZSPReWireDevice*>(this)->findPorts(rewirePortKey(bus, channel));
    return found != eventPorts.end() ? found->output : nullptr;
}

void ZSPReWireDevice::removePorts(std::int32_t key) {
    const auto found = findPorts(key);
    if (found == eventPorts.end()) return;
    const EventPorts ports = *found;
    {
        const FLockHolder hold(portsLock);
        eventPorts.erase(found);
    }
    removeInput(ports.input);
    removeOutput(ports.output);
}

void ZSPReWireDevice::addOrRenamePorts(int bus, int channel, const std::string& displayName) {
    const std::int32_t key = rewirePortKey(bus, channel);
    const auto found = findPorts(key);
    if (found != eventPorts.end()) {
        found->input->setDisplayName(displayName.c_str());
        found->output->setDisplayName(displayName.c_str());
        return;
    }
    char name[128] {};
    std::snprintf(name, sizeof name, portNameFormat, info->name, bus, channel);
    auto* input = new ZSPReWireInput(this, name, bus, channel);
    auto* output = new PMidiOutput(this, name);
    input->setDisplayName(displayName.c_str());
    output->setDisplayName(displayName.c_str());
    addInput(input, true);
    addOutput(output, true);
    const auto place =
        std::upper_bound(eventPorts.begin(), eventPorts.end(), key,
                         [](std::int32_t wanted, const EventPorts& entry) { return wanted < entry.key; });
    const FLockHolder hold(portsLock);
    eventPorts.insert(place, { key, input, output });
}

void ZSPReWireDevice::rescan() {
    rewire::EventInfo events;
    if (handle == 0 || RWM2GetEventInfo(handle, &events) != 1) return;
    VE_lockAudioProcessing(1);
    for (int bus = 0; bus < rewire::maxBuses; ++bus) {
        rewire::BusInfo busInfo;
        const bool used = rewire::testBit(events.buses, bus) && RWM2GetEventBusInfo(handle, bus, &busInfo) == 1;
        for (int channel = 0; channel < rewire::channelsPerBus; ++channel) {
            rewire::EventTarget target { static_cast<std::uint16_t>(bus), static_cast<std::uint16_t>(channel) };
            rewire::ChannelInfo channelInfo;
            if (!used || ((busInfo.channels >> channel) & 1U) == 0 ||
                RWM2GetEventChannelInfo(handle, &target, &channelInfo) != 1) {
                removePorts(rewirePortKey(bus, channel));
                continue;
            }
            const std::string channelName(channelInfo.name, strnlen(channelInfo.name, sizeof channelInfo.name));
            addOrRenamePorts(bus, channel, std::string(info->name) + " " + channelName);
        }
    }
    VE_lockAudioProcessing(0);
}
